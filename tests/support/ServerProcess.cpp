/*
 * Runs the server as a child process behind three pipes. Two threads drain its output and error
 * pipes for as long as it lives, so it does not block on a full pipe while a test is busy
 * elsewhere. They fill the line queue and the error text under one mutex, and NextLine waits on
 * the condition variable for a line or the end of output. Closing the input is the signal to
 * finish, and the destructor gives it before it joins the threads.
 */
#include "support/ServerProcess.h"

#include "support/Desktop.h"

#include <chrono>
#include <stdexcept>

namespace desktop {

namespace {

struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
};

// A pipe whose one end (the child's) is inherited.
Pipe MakePipe(bool childReads)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    Pipe pipe;
    if (!CreatePipe(&pipe.read, &pipe.write, &inherit, 0))
        throw std::runtime_error("CreatePipe failed");
    // CreatePipe made both ends inheritable, so this side's end is taken out again. If the child
    // inherited the writing end of its own input, it would never see that input end.
    SetHandleInformation(childReads ? pipe.write : pipe.read, HANDLE_FLAG_INHERIT, 0);
    return pipe;
}

} // namespace

ServerProcess::ServerProcess(const std::wstring& arguments)
{
    const Pipe in = MakePipe(true);
    const Pipe out = MakePipe(false);
    const Pipe errors = MakePipe(false);
    std::wstring command = L"\"" + TestFolder() + L"wintree-dump.exe\" --serve";
    if (!arguments.empty())
        command += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.read;
    startup.hStdOutput = out.write;
    startup.hStdError = errors.write;
    // Without a console, as RunConsole starts its programs (under Wine 8 a
    // console program started with CREATE_NO_WINDOW may end with code 1).
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                                        nullptr, &startup, &info_);
    // The child has its own copies of these ends by now. Were the writing ends kept open here, the
    // readers would not see the pipes end when the child exits.
    CloseHandle(in.read);
    CloseHandle(out.write);
    CloseHandle(errors.write);
    if (!started) {
        CloseHandle(in.write);
        CloseHandle(out.read);
        CloseHandle(errors.read);
        throw std::runtime_error("wintree-dump --serve could not be started");
    }
    CloseHandle(info_.hThread);
    info_.hThread = nullptr;
    input_ = in.write;
    // Each thread owns the pipe end it is given, and Read closes it.
    outReader_ = std::thread([this, pipe = out.read] { Read(pipe, true); });
    errorReader_ = std::thread([this, pipe = errors.read] { Read(pipe, false); });
}

ServerProcess::~ServerProcess()
{
    CloseInput();
    // After 10 seconds the process is ended by force, because the joins below return only once the
    // writing ends of its pipes are closed.
    if (WaitForSingleObject(info_.hProcess, 10000) == WAIT_TIMEOUT)
        TerminateProcess(info_.hProcess, 1);
    outReader_.join();
    errorReader_.join();
    CloseHandle(info_.hProcess);
}

void ServerProcess::Read(HANDLE pipe, bool lines)
{
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        // Locked only after ReadFile returns, so callers can take lines while a reader waits for
        // more.
        std::lock_guard lock(mutex_);
        if (!lines) {
            errors_.append(buffer, got);
            continue;
        }
        partial_.append(buffer, got);
        // A read may end in the middle of a line. From "a\nb" the line "a" is queued and "b" stays
        // in partial_ until its line feed arrives.
        for (size_t end; (end = partial_.find('\n')) != std::string::npos;) {
            lines_.push_back(partial_.substr(0, end));
            partial_.erase(0, end + 1);
        }
        changed_.notify_all();
    }
    CloseHandle(pipe);
    std::lock_guard lock(mutex_);
    if (lines) {
        // A last line without a line feed still counts as a line.
        if (!partial_.empty())
            lines_.push_back(std::move(partial_));
        outputEnded_ = true;
        changed_.notify_all();
    }
}

bool ServerProcess::Send(const std::string& line)
{
    const std::string text = line + "\n";
    for (size_t at = 0; at < text.size();) {
        DWORD written = 0;
        // Writes at most 65536 bytes at a time and moves on by what was really taken: 100001 bytes
        // need at least two writes, of 65536 and 34465.
        const DWORD piece = static_cast<DWORD>(std::min<size_t>(text.size() - at, 1u << 16));
        if (!input_ || !WriteFile(input_, text.data() + at, piece, &written, nullptr) || written == 0)
            return false;
        at += written;
    }
    return true;
}

std::optional<std::string> ServerProcess::NextLine(DWORD timeoutMs)
{
    std::unique_lock lock(mutex_);
    // Lines queued before the output ended are still handed out one by one; only an empty queue
    // gives nothing.
    changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !lines_.empty() || outputEnded_; });
    if (lines_.empty())
        return std::nullopt;
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

// Takes the next line in the queue without comparing ids, so earlier answers must have been read
// first.
std::optional<std::string> ServerProcess::Ask(const std::string& line, DWORD timeoutMs)
{
    if (!Send(line))
        return std::nullopt;
    return NextLine(timeoutMs);
}

void ServerProcess::CloseInput()
{
    if (input_)
        CloseHandle(input_);
    // Null makes a second call do nothing and a later Send return false.
    input_ = nullptr;
}

DWORD ServerProcess::WaitForExit(DWORD timeoutMs)
{
    WaitForSingleObject(info_.hProcess, timeoutMs);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

std::string ServerProcess::Errors()
{
    std::lock_guard lock(mutex_);
    return errors_;
}

// The method and the params go in as they are, without escaping, so params must already be valid
// JSON.
std::string Request(int id, const std::string& method, const std::string& params)
{
    return "{\"jsonrpc\":\"2.0\",\"id\":" + std::to_string(id) + ",\"method\":\"" + method + "\",\"params\":" + params +
           "}";
}

} // namespace desktop
