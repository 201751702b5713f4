#include "gui/WindowPictureCommands.h"

#include "base/Error.h"
#include "base/Png.h"
#include "base/Text.h"
#include "base/WholeFile.h"
#include "core/WindowPicture.h"
#include "core/WindowTree.h"
#include "gui/Captions.h"
#include "gui/Settings.h"
#include "toolkit/Application.h"
#include "toolkit/Clipboard.h"
#include "toolkit/SaveDialog.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace WindowPictureCommands {

namespace {

std::wstring Own(std::string_view text)
{
    return base::ToWide(base::OwnText(text));
}

void SayFailed(std::string_view caption, HWND target, const std::wstring& why)
{
    toolkit::Application::Instance().ShowMessage(
        Own(caption) + L" " + base::WidenAscii(WindowTree::HandleText(target)) + Own(texts::ActionFailed) + why);
}

struct Taken {
    WindowPicture::Picture picture;
    std::string png;
};

// The whole window's picture and its PNG; nothing, once the user is told
// why, when it cannot be had.
std::optional<Taken> Take(std::string_view caption, HWND target)
{
    auto taken = WindowPicture::Take(target, WindowPicture::Part::Whole);
    if (const auto* why = std::get_if<std::string>(&taken)) {
        SayFailed(caption, target, base::ToWide(base::Text(*why, CP_UTF8)));
        return std::nullopt;
    }
    Taken result{std::get<WindowPicture::Picture>(std::move(taken)), {}};
    try {
        result.png = base::EncodePng(result.picture.pixels);
    } catch (const base::Error& error) {
        SayFailed(caption, target, error.Message());
        return std::nullopt;
    }
    return result;
}

// "window-2005A.png": the window's handle, which no file name refuses.
std::wstring ProposedName(HWND target)
{
    wchar_t hex[32] = {};
    std::swprintf(hex, 32, L"%llX", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(target)));
    return L"window-" + std::wstring(hex) + L".png";
}

} // namespace

void CopyPicture(HWND owner, HWND target)
{
    const auto taken = Take(texts::CopyPictureCommand, target);
    if (!taken)
        return;
    try {
        toolkit::CopyPictureToClipboard(owner, taken->picture.pixels, taken->png);
    } catch (const base::Error& error) {
        SayFailed(texts::CopyPictureCommand, target, error.Message());
    }
}

void SavePicture(HWND owner, HWND target)
{
    const auto taken = Take(texts::SavePictureCommand, target);
    if (!taken)
        return;
    toolkit::SaveDialog dialog;
    dialog.filterName = Own(texts::PictureSaveFilter);
    dialog.pattern = L"*.png";
    dialog.extension = L"png";
    dialog.folder = Settings::PictureFolder();
    dialog.fileName = ProposedName(target);
    const std::optional<std::wstring> path = toolkit::ChooseFileToSave(owner, dialog);
    if (!path)
        return;
    try {
        base::WriteWholeFile(*path, taken->png);
    } catch (const base::Error& error) {
        // The file is as it was; the system's reason in one line.
        MessageBeep(MB_ICONERROR);
        toolkit::Application::Instance().ShowMessage(Own(texts::PictureSaveCannot) + *path + L": " +
                                                     base::SystemErrorText(error.Code()));
        return;
    }
    Settings::KeepPictureFolder(toolkit::FolderOf(*path));
}

} // namespace WindowPictureCommands
