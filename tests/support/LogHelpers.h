#pragma once
// What the message log's tests share: a logger started or the test failed
// saying why, and a module found in another process (the hook's DLL).

#include "core/MessageLog.h"

#include <windows.h>

#include <memory>

namespace support {

// The logger of `options`; null, with the test failed by the refusal's
// reason, when it cannot start.
std::unique_ptr<MessageLog::Logger> StartLogger(const MessageLog::Options& options);

// Where a module of that name is loaded in the process, or null.
HMODULE RemoteModule(DWORD processId, const wchar_t* name);

} // namespace support
