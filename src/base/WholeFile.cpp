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

} // namespace

void WriteWholeFile(const std::wstring& path, std::string_view bytes)
{
    // A read-only file is one its owner wants kept: the rename below would
    // replace it (and drop the flag) where the file system allows it.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
        !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw Error("", ERROR_FILE_READ_ONLY);
    // Beside the file, so that the rename stays within one volume.
    const std::wstring partial = path + L".partial-" + std::to_wstring(GetCurrentProcessId());
    HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        Fail({}, file);
    for (size_t at = 0; at < bytes.size();) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - at, 1u << 24));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + at, chunk, &written, nullptr) || written == 0)
            Fail(partial, file);
        at += written;
    }
    if (!FlushFileBuffers(file))
        Fail(partial, file);
    if (!CloseHandle(file))
        Fail(partial, INVALID_HANDLE_VALUE);
    if (!MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        Fail(partial, INVALID_HANDLE_VALUE);
}

} // namespace base
