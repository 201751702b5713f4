#include "dump/Report.h"

#include "base/Text.h"
#include "core/WindowTree.h"

#include <nlohmann/json.hpp>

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

std::string JsonString(std::string_view utf8)
{
    return nlohmann::json(std::string(utf8)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace Dump
