#pragma once
// Writing a file whole or not at all: the dump's --output and the log
// window's saved log.

#include <string>
#include <string_view>

namespace base {

// Writes `bytes` to a new file beside `path` and renames it over `path`.
// When anything fails the new file is removed and `path` is left as it was;
// the error is raised as Error with the system's code. A read-only
// `path` is refused with ERROR_FILE_READ_ONLY before anything is written.
void WriteWholeFile(const std::wstring& path, std::string_view bytes);

} // namespace base
