#include "support/ConsoleRun.h"

#include "support/Desktop.h"
#include "support/FixtureWindows.h"

#include <stdexcept>
#include <thread>

namespace desktop {

namespace {

// Reads a pipe to its end on a thread of its own, so that a full pipe
// never stops the program.
class PipeReader {
public:
    PipeReader()
    {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        if (!CreatePipe(&read_, &write_, &inherit, 0))
            throw std::runtime_error("CreatePipe failed");
        SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
    }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;
    ~PipeReader()
    {
        CloseWriteEnd();
        if (thread_.joinable())
            thread_.join();
        CloseHandle(read_);
    }
    HANDLE WriteEnd() const { return write_; }
    // The program has its copy: from now on the pipe ends with the program.
    void Start()
    {
        CloseWriteEnd();
        thread_ = std::thread([this] {
            char buffer[65536];
            DWORD got = 0;
            while (ReadFile(read_, buffer, sizeof buffer, &got, nullptr) && got > 0)
                text_.append(buffer, got);
        });
    }
    std::string Take()
    {
        if (thread_.joinable())
            thread_.join();
        return std::move(text_);
    }

private:
    void CloseWriteEnd()
    {
        if (write_)
            CloseHandle(write_);
        write_ = nullptr;
    }
    HANDLE read_ = nullptr;
    HANDLE write_ = nullptr;
    std::string text_;
    std::thread thread_;
};

} // namespace

ConsoleResult RunConsole(const std::wstring& exe, const std::wstring& arguments, DWORD timeoutMs)
{
    PipeReader out;
    PipeReader errors;
    std::wstring command = L"\"" + TestFolder() + exe + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = out.WriteEnd();
    startup.hStdError = errors.WriteEnd();
    PROCESS_INFORMATION info{};
    // Without a console: under Wine 8 a console program started with
    // CREATE_NO_WINDOW instead ends with exit code 1 about every second
    // time, whatever it returns.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                        &info))
        throw std::runtime_error("a console program of the tests could not be started");
    CloseHandle(info.hThread);
    out.Start();
    errors.Start();
    const bool ended = WaitUntil([&] { return WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0; }, timeoutMs);
    ConsoleResult result;
    if (!ended)
        TerminateProcess(info.hProcess, 1);
    GetExitCodeProcess(info.hProcess, &result.exitCode);
    CloseHandle(info.hProcess);
    result.out = out.Take();
    result.errors = errors.Take();
    return result;
}

} // namespace desktop
