#pragma once
// The server's input: standard input cut into lines, read on a thread of
// its own so that the server can be stopped while it waits for the next
// line. A line longer than the bound is never held whole: what goes past
// the bound is skipped up to its line end, and the line is handed on as
// too long, without its text.

#include <windows.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Dump {

struct RequestLine {
    std::string text;     // without its line end (LF or CR LF)
    bool tooLong = false; // longer than the bound: `text` is empty
};

class RequestLines {
public:
    // The longest line taken, in bytes, its line end left out.
    static constexpr size_t kBound = 1u << 20;

    // Starts reading `input`, which stays open as long as the process runs.
    explicit RequestLines(HANDLE input, size_t bound = kBound);
    RequestLines(const RequestLines&) = delete;
    RequestLines& operator=(const RequestLines&) = delete;

    enum class Wait { Line, Ended, TimedOut };
    // Waits up to `ms` for the next line; Ended once the input has ended
    // and every line before its end was taken.
    Wait Next(RequestLine& line, DWORD ms);

private:
    // Shared with the reading thread, which may outlive this object when
    // the server stops while the input is still open.
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<RequestLine> lines;
        bool ended = false;
    };
    std::shared_ptr<Shared> shared_;
};

} // namespace Dump
