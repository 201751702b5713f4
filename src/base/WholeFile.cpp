#include "base/WholeFile.h"

#include "base/Error.h"

#include <windows.h>

#include <algorithm>

namespace base {

namespace {

void Fail(const std::wstring& partial, HANDLE file)
{
    const DWORD code = GetLastError();
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (!partial.empty())
        DeleteFileW(partial.c_str());
    throw Error("", code);
}

// The name of the new file written beside `path` before it is renamed.
std::wstring PartialName(const std::wstring& path)
{
    return path + L".partial-" + std::to_wstring(GetCurrentProcessId());
}

void WriteAll(HANDLE file, std::string_view bytes, const std::wstring& partial)
{
    for (size_t at = 0; at < bytes.size();) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - at, 1u << 24));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + at, chunk, &written, nullptr) || written == 0)
            Fail(partial, partial.empty() ? INVALID_HANDLE_VALUE : file);
        at += written;
    }
}

bool IsReadOnlyFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
           !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

OutputTarget::OutputTarget(std::wstring path) : path_(std::move(path))
{
    if (IsReadOnlyFile(path_))
        throw Error("", ERROR_FILE_READ_ONLY);
    // Opened as it stands, created or changed in nothing: a device answers
    // as one; a folder is refused with the system's reason.
    constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE existing = CreateFileW(path_.c_str(), GENERIC_WRITE, shareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
        if (GetFileType(existing) != FILE_TYPE_DISK) {
            device_ = existing;
            return;
        }
        CloseHandle(existing);
    } else if (const DWORD code = GetLastError(); code != ERROR_FILE_NOT_FOUND && code != ERROR_SHARING_VIOLATION) {
        // A file held open without sharing may be free again by the end.
        throw Error("", code);
    }
    // The folder takes the new file that the write makes beside the file.
    HANDLE probe = CreateFileW(PartialName(path_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        throw Error("", GetLastError());
    CloseHandle(probe);
}

OutputTarget::~OutputTarget()
{
    if (IsDevice())
        CloseHandle(device_);
}

void OutputTarget::Write(std::string_view bytes)
{
    if (!IsDevice()) {
        WriteWholeFile(path_, bytes);
        return;
    }
    WriteAll(device_, bytes, {});
}

void WriteWholeFile(const std::wstring& path, std::string_view bytes)
{
    // A read-only file is one its owner wants kept: the rename below would
    // replace it (and drop the flag) where the file system allows it.
    if (IsReadOnlyFile(path))
        throw Error("", ERROR_FILE_READ_ONLY);
    // Beside the file, so that the rename stays within one volume.
    const std::wstring partial = PartialName(path);
    HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        Fail({}, file);
    WriteAll(file, bytes, partial);
    if (!FlushFileBuffers(file))
        Fail(partial, file);
    if (!CloseHandle(file))
        Fail(partial, INVALID_HANDLE_VALUE);
    if (!MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        Fail(partial, INVALID_HANDLE_VALUE);
}

} // namespace base
