#pragma once
// wintree-dump --serve as a process of its own, spoken to as a client of
// the protocol does: lines written to its standard input, its answers read
// line by line from its standard output.

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace desktop {

class ServerProcess {
public:
    // `arguments` after --serve, as they stand on a command line.
    explicit ServerProcess(const std::wstring& arguments = L"");
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess();

    // Writes `line` and its line end to the server's standard input.
    bool Send(const std::string& line);
    // The next line the server wrote, once there is one; empty when none
    // came within the time or the server ended.
    std::optional<std::string> NextLine(DWORD timeoutMs = 60000);
    // Sends a request and takes the line that answers it.
    std::optional<std::string> Ask(const std::string& line, DWORD timeoutMs = 60000);
    // The server's standard input ends.
    void CloseInput();
    // Waits for the process to end; its exit code, or STILL_ACTIVE.
    DWORD WaitForExit(DWORD timeoutMs);
    DWORD Id() const noexcept { return info_.dwProcessId; }
    HANDLE Handle() const noexcept { return info_.hProcess; }
    // What it wrote to standard error so far.
    std::string Errors();

private:
    void Read(HANDLE pipe, bool lines);

    PROCESS_INFORMATION info_{};
    HANDLE input_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> lines_;
    std::string partial_;
    std::string errors_;
    bool outputEnded_ = false;
    std::thread outReader_;
    std::thread errorReader_;
};

// A JSON-RPC request line: {"jsonrpc":"2.0","id":ID,"method":METHOD,"params":PARAMS}.
std::string Request(int id, const std::string& method, const std::string& params = "{}");

} // namespace desktop
