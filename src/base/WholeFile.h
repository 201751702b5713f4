#pragma once
// Writing a file whole or not at all: the dump's --output and the log
// window's saved log.

#include <windows.h>

#include <string>
#include <string_view>

namespace base {

// Writes `bytes` to a new file beside `path` and renames it over `path`.
// When anything fails the new file is removed and `path` is left as it was;
// the error is raised as Error with the system's code. A read-only
// `path` is refused with ERROR_FILE_READ_ONLY before anything is written.
void WriteWholeFile(const std::wstring& path, std::string_view bytes);

// Where a whole file is to go, looked at before what it will hold is made,
// so that a long piece of work is not done for nothing. A device (NUL, CON,
// a pipe) has no folder for a new file beside it and cannot be renamed
// over: it is opened now and written directly. A file is checked as far as
// can be without changing it: not read-only (ERROR_FILE_READ_ONLY), not a
// folder, and its folder takes a new file. What cannot be written is
// refused with Error and the system's code.
class OutputTarget {
public:
    explicit OutputTarget(std::wstring path);
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;
    ~OutputTarget();

    bool IsDevice() const noexcept { return device_ != INVALID_HANDLE_VALUE; }
    // To the device, or to the file whole or not at all (WriteWholeFile).
    // Raises Error with the system's code.
    void Write(std::string_view bytes);

private:
    std::wstring path_;
    HANDLE device_ = INVALID_HANDLE_VALUE;
};

} // namespace base
