#include "dump/Report.h"

#include "base/Text.h"
#include "core/Outline.h"
#include "core/WindowSearch.h"
#include "core/WindowTree.h"
#include "dump/CommandLine.h"

namespace Dump {

Outcome Failed(std::string cause, int exitCode)
{
    return {exitCode, {}, "wintree-dump: " + cause + "\n"};
}

Outcome NotAWindow(HWND asked)
{
    return Failed(WindowTree::HandleText(asked) + " is not a window (" +
                  base::Utf8(base::SystemErrorText(ERROR_INVALID_WINDOW_HANDLE)) + ")");
}

Outcome CannotWrite(const std::wstring& path, const base::Error& error)
{
    const std::string reason = error.Code() == ERROR_FILE_READ_ONLY ? "the file is read-only"
                                                                    : base::Utf8(base::SystemErrorText(error.Code()));
    return Failed("cannot write " + base::Utf8(path) + ": " + reason);
}

std::optional<Outcome> OpenOutput(const std::optional<std::wstring>& path, std::optional<base::OutputTarget>& target)
{
    if (!path)
        return std::nullopt;
    try {
        target.emplace(*path);
    } catch (const base::Error& error) {
        return CannotWrite(*path, error);
    }
    return std::nullopt;
}

std::variant<std::vector<HWND>, Outcome> FoundWindows(const std::wstring& find, bool several, std::string_view remedy)
{
    std::vector<HWND> windows;
    WindowSearch::WindowQuery query(find);
    WindowSearch::SearchDesktop(query, {}, [&](const SubTreeWalk::WalkNode& found, bool match) {
        if (match)
            windows.push_back(found.window);
    });
    if (windows.empty())
        return Failed("no window matches " + base::Utf8(find));
    if (windows.size() == 1 || several)
        return windows;
    constexpr size_t kNamed = 10;
    std::string errors = "wintree-dump: --find " + base::Utf8(find) + " matches " + std::to_string(windows.size()) +
                         " windows: " + std::string(remedy) + ", or give one with --window\n";
    for (size_t i = 0; i < windows.size() && i < kNamed; ++i)
        errors += "  " + WindowTree::HandleText(windows[i]) + "  " +
                  base::Utf8(Outline::Escape(WindowTree::GetWndClassName(windows[i]))) + "\n";
    if (windows.size() > kNamed)
        errors += "  ... and " + std::to_string(windows.size() - kNamed) + " more\n";
    return Outcome{2, {}, errors + UsageHint};
}

} // namespace Dump
