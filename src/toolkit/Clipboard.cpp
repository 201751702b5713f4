#include "toolkit/Clipboard.h"

#include "base/Error.h"

#include <cstring>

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

} // namespace

void CopyToClipboard(HWND owner, std::wstring_view text)
{
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        base::RaiseLastError("GlobalAlloc");
    void* at = GlobalLock(memory);
    if (!at) {
        GlobalFree(memory);
        base::RaiseLastError("GlobalLock");
    }
    std::memcpy(at, text.data(), text.size() * sizeof(wchar_t));
    static_cast<wchar_t*>(at)[text.size()] = L'\0';
    GlobalUnlock(memory);

    try {
        OpenedClipboard clipboard(owner);
        EmptyClipboard();
        if (!SetClipboardData(CF_UNICODETEXT, memory))
            base::RaiseLastError("SetClipboardData");
    } catch (...) {
        GlobalFree(memory);
        throw;
    }
    // The clipboard owns the memory from here on.
}

} // namespace toolkit
