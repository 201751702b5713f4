#include "toolkit/Clipboard.h"

#include "base/Error.h"

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace toolkit {

namespace {

// Open while it lives.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner)
    {
        // Another program may hold the clipboard for a moment while it reads it.
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (OpenClipboard(owner))
                return;
            Sleep(20);
        }
        base::RaiseLastError("OpenClipboard");
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    ~OpenedClipboard() { CloseClipboard(); }
};

// Memory for the clipboard, owned until the clipboard takes it.
class ClipboardMemory {
public:
    // `size` bytes, which `fill` writes.
    template <class Fill>
    ClipboardMemory(size_t size, Fill fill) : memory_(GlobalAlloc(GMEM_MOVEABLE, size))
    {
        if (!memory_)
            base::RaiseLastError("GlobalAlloc");
        void* at = GlobalLock(memory_);
        if (!at) {
            GlobalFree(memory_);
            base::RaiseLastError("GlobalLock");
        }
        fill(static_cast<char*>(at));
        GlobalUnlock(memory_);
    }
    ClipboardMemory(const ClipboardMemory&) = delete;
    ClipboardMemory& operator=(const ClipboardMemory&) = delete;
    ClipboardMemory(ClipboardMemory&& other) noexcept : memory_(std::exchange(other.memory_, nullptr)) { }
    ~ClipboardMemory()
    {
        if (memory_)
            GlobalFree(memory_);
    }

    // Hands the memory to the clipboard, which owns it from then on.
    void Put(UINT format)
    {
        if (!SetClipboardData(format, memory_))
            base::RaiseLastError("SetClipboardData");
        memory_ = nullptr;
    }

private:
    HGLOBAL memory_;
};

} // namespace

void CopyToClipboard(HWND owner, std::wstring_view text)
{
    ClipboardMemory memory((text.size() + 1) * sizeof(wchar_t), [&](char* at) {
        std::memcpy(at, text.data(), text.size() * sizeof(wchar_t));
        reinterpret_cast<wchar_t*>(at)[text.size()] = L'\0';
    });
    OpenedClipboard clipboard(owner);
    EmptyClipboard();
    memory.Put(CF_UNICODETEXT);
}

void CopyPictureToClipboard(HWND owner, const base::Pixels& pixels, std::string_view png)
{
    // The bitmap's rows from the bottom up, as a DIB without a negative
    // height has them: every program reads that form.
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = pixels.width;
    header.biHeight = pixels.height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    const size_t row = static_cast<size_t>(pixels.width) * 4;
    header.biSizeImage = static_cast<DWORD>(row * static_cast<size_t>(pixels.height));
    ClipboardMemory bitmap(sizeof header + header.biSizeImage, [&](char* at) {
        std::memcpy(at, &header, sizeof header);
        char* rows = at + sizeof header;
        for (int y = 0; y < pixels.height; ++y)
            std::memcpy(rows + row * static_cast<size_t>(pixels.height - 1 - y),
                        pixels.bgra.data() + static_cast<size_t>(y) * static_cast<size_t>(pixels.width), row);
    });
    ClipboardMemory file(png.size(), [&](char* at) { std::memcpy(at, png.data(), png.size()); });
    const UINT pngFormat = RegisterClipboardFormatW(L"PNG");
    if (!pngFormat)
        base::RaiseLastError("RegisterClipboardFormat");

    OpenedClipboard clipboard(owner);
    EmptyClipboard();
    bitmap.Put(CF_DIB);
    file.Put(pngFormat);
}

} // namespace toolkit
