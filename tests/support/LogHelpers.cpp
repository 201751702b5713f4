#include "support/LogHelpers.h"

#include <gtest/gtest.h>
#include <psapi.h>

#include <variant>

namespace support {

std::unique_ptr<MessageLog::Logger> StartLogger(const MessageLog::Options& options)
{
    auto started = MessageLog::Logger::Start(options);
    if (auto* refusal = std::get_if<MessageLog::Refusal>(&started)) {
        ADD_FAILURE() << refusal->reason;
        return nullptr;
    }
    return std::move(std::get<std::unique_ptr<MessageLog::Logger>>(started));
}

HMODULE RemoteModule(DWORD processId, const wchar_t* name)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (!process)
        return nullptr;
    HMODULE modules[1024];
    DWORD bytes = 0;
    HMODULE found = nullptr;
    if (EnumProcessModules(process, modules, sizeof modules, &bytes)) {
        for (DWORD i = 0; i < bytes / sizeof(HMODULE) && !found; ++i) {
            wchar_t base[MAX_PATH];
            if (GetModuleBaseNameW(process, modules[i], base, MAX_PATH) && lstrcmpiW(base, name) == 0)
                found = modules[i];
        }
    }
    CloseHandle(process);
    return found;
}

} // namespace support
