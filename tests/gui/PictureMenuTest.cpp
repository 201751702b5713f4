// "Copy picture" and "Save picture..." of the "Window" submenu, end to end:
// the real program and the fixture program's picture window, each a
// process of its own, by real clicks in the tree's and the properties
// window's context menus and real keys in the save dialog; what the
// clipboard holds (a bitmap and a PNG) and the file saved, read back by the
// system's decoder, compared with the window's colours at their places.

#include "support/Desktop.h"
#include "support/EndToEnd.h"
#include "support/PngRead.h"
#include "support/RemoteControls.h"
#include "tools/PictureFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

using namespace endtoend;

// The context menu of the properties window's list: Copy, Refresh, Window.
constexpr int kPropertiesMenuEntries = 3;

using picture::Pixel;
using picture_fixture::kSpots;

// The folder the pictures are saved in, as typed into the dialog.
constexpr wchar_t kFolder[] = L"c:\\wintree-pictures";

std::string ReadFile(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A text typed key by key, as xdotool names the keys.
void Type(const std::wstring& text)
{
    std::string keys;
    for (const wchar_t c : text) {
        const char* name = c == L'\\'  ? "backslash"
                           : c == L':' ? "colon"
                           : c == L'.' ? "period"
                           : c == L'-' ? "minus"
                                       : nullptr;
        if (!keys.empty())
            keys += ' ';
        if (name)
            keys += name;
        else
            keys += static_cast<char>(c);
    }
    Keys(keys);
}

// What the clipboard holds in `format`, once it holds it.
std::optional<std::string> ClipboardBytes(UINT format)
{
    std::optional<std::string> bytes;
    desktop::WaitUntil([&] {
        if (!IsClipboardFormatAvailable(format) || !OpenClipboard(nullptr))
            return false;
        if (HANDLE data = GetClipboardData(format)) {
            if (const char* at = static_cast<const char*>(GlobalLock(data))) {
                bytes.emplace(at, GlobalSize(data));
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
        return bytes.has_value();
    });
    return bytes;
}

// A text on the clipboard, put there by this process.
void CopyToClipboardHere(const wchar_t* text)
{
    const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text, bytes);
    GlobalUnlock(memory);
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        SetClipboardData(CF_UNICODETEXT, memory);
        CloseClipboard();
    }
}

// The folders the system's file dialogs remember for each program.
void ForgetTheSystemsFolders()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32");
}

class PictureMenu : public Programs {
protected:
    PictureMenu() : Programs(picture_fixture::kText, L"picture") { }

    void SetUp() override
    {
        ASSERT_TRUE(root);
        PickOver(root, 0, 0);
        CreateDirectoryW(kFolder, nullptr);
        ForgetTheSystemsFolders();
        for (const wchar_t* name : {L"\\first.png", L"\\second.png"})
            DeleteFileW((std::wstring(kFolder) + name).c_str());
    }

    // The colours of the fixture where they lie in a picture of the whole window.
    void ExpectSpots(const base::Pixels& pixels) const
    {
        RECT place{};
        GetWindowRect(root, &place);
        ASSERT_EQ(pixels.width, place.right - place.left);
        ASSERT_EQ(pixels.height, place.bottom - place.top);
        for (const auto& spot : kSpots) {
            SCOPED_TRACE(spot.what);
            POINT at = spot.inClient;
            ClientToScreen(root, &at);
            EXPECT_EQ(pixels.At(at.x - place.left, at.y - place.top), Pixel(spot.colour))
                << std::hex << pixels.At(at.x - place.left, at.y - place.top);
        }
    }

    HWND WaitForShown(const wchar_t* className) const
    {
        std::vector<HWND> shown;
        desktop::WaitUntil([&] { return !(shown = ShownWindowsOfClass(program.Id(), className)).empty(); });
        return shown.empty() ? nullptr : shown.front();
    }

    // `entry` from the context menu of the root's node in the tree.
    bool ChooseFromTree(WindowMenuEntry entry)
    {
        return ChooseWindowMenuEntry(program.Id(), NodePoint(root), static_cast<int>(TreeMenuEntry::Count), entry);
    }
};

// From the tree and from the properties window: the clipboard holds the
// whole window as a 32-bit bitmap and as PNG, the same picture.
TEST_F(PictureMenu, CopyPicturePutsABitmapAndAPngOnTheClipboardOnWine)
{
    const UINT pngFormat = RegisterClipboardFormatW(L"PNG");
    for (const bool fromProperties : {false, true}) {
        SCOPED_TRACE(fromProperties ? "from the properties window" : "from the tree");
        EmptyTheClipboard();
        if (fromProperties) {
            SendMessageW(controls.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(NodeOf(root).item));
            Keys("alt+Return");
            const HWND form = WaitForShown(L"TPropertiesForm");
            ASSERT_TRUE(form);
            RECT list{};
            GetWindowRect(remote::ChildrenOfClass(form, L"SysListView32").front(), &list);
            ASSERT_TRUE(ChooseWindowMenuEntry(program.Id(), {(list.left + list.right) / 2, list.top + 40},
                                              kPropertiesMenuEntries, WindowMenuEntry::CopyPicture));
        } else {
            ASSERT_TRUE(ChooseFromTree(WindowMenuEntry::CopyPicture));
        }
        const auto png = ClipboardBytes(pngFormat);
        ASSERT_TRUE(png) << "no PNG on the clipboard";
        const auto fromPng = picture::ReadPng(*png);
        ASSERT_TRUE(fromPng) << "the system's decoder reads the PNG";
        ExpectSpots(*fromPng);

        const auto dib = ClipboardBytes(CF_DIB);
        ASSERT_TRUE(dib) << "no bitmap on the clipboard";
        BITMAPINFOHEADER header{};
        ASSERT_GE(dib->size(), sizeof header);
        std::memcpy(&header, dib->data(), sizeof header);
        EXPECT_EQ(header.biBitCount, 32);
        EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
        ASSERT_EQ(header.biWidth, fromPng->width);
        ASSERT_EQ(header.biHeight, fromPng->height) << "rows from the bottom up";
        ASSERT_EQ(dib->size(), sizeof header + static_cast<size_t>(header.biWidth) * header.biHeight * 4);
        base::Pixels fromDib{header.biWidth, header.biHeight, {}};
        for (int y = header.biHeight - 1; y >= 0; --y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(dib->data() + sizeof header) +
                              static_cast<size_t>(y) * header.biWidth;
            for (int x = 0; x < header.biWidth; ++x)
                fromDib.bgra.push_back(row[x] | 0xFF000000u);
        }
        EXPECT_EQ(fromDib.bgra, fromPng->bgra) << "the bitmap and the PNG are one picture";
        if (fromProperties)
            Keys("Escape");
    }
}

// The dialog asks where; the file is the window's picture; the next run's
// "Save picture..." opens in the folder of the last one.
TEST_F(PictureMenu, SavePictureWritesThePngWhereChosenAndTheNextRunOpensThereOnWine)
{
    const std::wstring first = std::wstring(kFolder) + L"\\first.png";
    const std::wstring second = std::wstring(kFolder) + L"\\second.png";
    ASSERT_TRUE(ChooseFromTree(WindowMenuEntry::SavePicture));
    HWND dialog = WaitForShown(L"#32770");
    ASSERT_TRUE(dialog) << "no save dialog";
    ASSERT_TRUE(desktop::WaitUntil([&] { return GetForegroundWindow() == dialog; }));
    Keys("ctrl+a");
    Type(first);
    Keys("Return");
    ASSERT_TRUE(desktop::WaitUntil([&] { return !IsWindow(dialog); })) << "the dialog stays";
    ASSERT_TRUE(desktop::WaitUntil([&] { return GetFileAttributesW(first.c_str()) != INVALID_FILE_ATTRIBUTES; }));
    const auto saved = picture::ReadPng(ReadFile(first));
    ASSERT_TRUE(saved) << "the system's decoder reads the file";
    ExpectSpots(*saved);

    // The next run of the program opens the dialog in that folder, with
    // the system's own memory of the folders its dialogs were last in
    // forgotten: the program's is the one that counts.
    PostMessageW(controls.form, WM_CLOSE, 0, 0);
    ASSERT_EQ(program.WaitForExit(10000), 0u);
    ForgetTheSystemsFolders();
    desktop::Program next;
    const remote::MainWindow nextControls(next.MainWindow());
    desktop::ClickCenter(nextControls.atCursor);
    ASSERT_TRUE(desktop::WaitUntil([&] { return !IsWindowVisible(nextControls.form); }));
    const POINT middle = desktop::CenterOf(root);
    desktop::MoveMouse(middle.x, middle.y);
    desktop::PressKey("F11", VK_F11);
    ASSERT_TRUE(desktop::WaitUntil([&] { return endtoend::NodeOf(nextControls.tree, root).item != nullptr; }));
    const RECT node = remote::NodeRect(nextControls.tree, endtoend::NodeOf(nextControls.tree, root).item);
    ASSERT_TRUE(ChooseWindowMenuEntry(next.Id(), {(node.left + node.right) / 2, (node.top + node.bottom) / 2},
                                      static_cast<int>(TreeMenuEntry::Count), WindowMenuEntry::SavePicture));
    std::vector<HWND> shown;
    ASSERT_TRUE(desktop::WaitUntil([&] { return !(shown = ShownWindowsOfClass(next.Id(), L"#32770")).empty(); }));
    dialog = shown.front();
    ASSERT_TRUE(desktop::WaitUntil([&] { return GetForegroundWindow() == dialog; }));
    Keys("ctrl+a");
    Type(L"second.png");
    Keys("Return");
    ASSERT_TRUE(desktop::WaitUntil([&] { return !IsWindow(dialog); }));
    EXPECT_TRUE(desktop::WaitUntil([&] { return GetFileAttributesW(second.c_str()) != INVALID_FILE_ATTRIBUTES; }))
        << "not saved in the folder of the last picture";
    EXPECT_EQ(ReadFile(second), ReadFile(first));
}

// A hidden window has no picture: the program says so, naming the window,
// and the clipboard keeps what it held.
TEST_F(PictureMenu, CopyPictureOfAHiddenWindowSaysWhyAndLeavesTheClipboardOnWine)
{
    const HWND cover = FindWindowExW(root, nullptr, nullptr, picture_fixture::kCoverText);
    ASSERT_TRUE(cover);
    ShowWindow(cover, SW_HIDE);
    ASSERT_TRUE(desktop::WaitUntil([&] { return !IsWindowVisible(cover); }));
    CopyToClipboardHere(L"kept");
    ASSERT_TRUE(ChooseWindowMenuEntry(program.Id(), NodePoint(cover), static_cast<int>(TreeMenuEntry::Count),
                                      WindowMenuEntry::CopyPicture));
    desktop::Box box;
    ASSERT_TRUE(desktop::WaitUntil([&] { return (box = desktop::FindBox(program.Id())).wnd != nullptr; }));
    desktop::CloseBox(box);
    EXPECT_NE(box.text.find(L"Copy picture "), std::wstring::npos) << testing::PrintToString(box.text);
    EXPECT_NE(box.text.find(L" failed: the window is hidden"), std::wstring::npos) << testing::PrintToString(box.text);
    EXPECT_EQ(ClipboardText(), L"kept");
}

} // namespace
