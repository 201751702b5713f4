#include "dump/RequestLines.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace Dump {

namespace {

// Lines read ahead of the server: beyond them the reader waits, so that a
// client that writes faster than the server answers costs no more memory
// than these.
constexpr size_t kReadAhead = 8;

} // namespace

RequestLines::RequestLines(HANDLE input, size_t bound) : shared_(std::make_shared<Shared>())
{
    std::thread([shared = shared_, input, bound] {
        const auto hand = [&](RequestLine line) {
            std::unique_lock lock(shared->mutex);
            shared->changed.wait(lock, [&] { return shared->lines.size() < kReadAhead; });
            shared->lines.push_back(std::move(line));
            shared->changed.notify_all();
        };
        std::string pending;
        bool skipping = false; // past the bound: the rest of the line is dropped
        char buffer[65536];
        DWORD got = 0;
        while (input && input != INVALID_HANDLE_VALUE && ReadFile(input, buffer, sizeof buffer, &got, nullptr) &&
               got > 0) {
            for (DWORD at = 0; at < got;) {
                const char* start = buffer + at;
                const auto* end = static_cast<const char*>(memchr(start, '\n', got - at));
                const size_t piece = end ? static_cast<size_t>(end - start) : got - at;
                if (!skipping) {
                    if (pending.size() + piece > bound + 1) { // a CR before the LF is not counted
                        skipping = true;
                        pending.clear();
                        pending.shrink_to_fit();
                    } else {
                        pending.append(start, piece);
                    }
                }
                at += static_cast<DWORD>(piece);
                if (!end)
                    break;
                ++at;
                RequestLine line;
                if (skipping) {
                    line.tooLong = true;
                } else {
                    if (!pending.empty() && pending.back() == '\r')
                        pending.pop_back();
                    if (pending.size() > bound)
                        line.tooLong = true;
                    else
                        line.text = std::move(pending);
                }
                pending.clear();
                skipping = false;
                hand(std::move(line));
            }
        }
        // A last line without its line end is a line too.
        if (skipping || !pending.empty()) {
            RequestLine line;
            line.tooLong = skipping || pending.size() > bound;
            if (!line.tooLong)
                line.text = std::move(pending);
            hand(std::move(line));
        }
        std::lock_guard lock(shared->mutex);
        shared->ended = true;
        shared->changed.notify_all();
    }).detach();
}

RequestLines::Wait RequestLines::Next(RequestLine& line, DWORD ms)
{
    std::unique_lock lock(shared_->mutex);
    if (!shared_->changed.wait_for(lock, std::chrono::milliseconds(ms),
                                   [&] { return !shared_->lines.empty() || shared_->ended; }))
        return Wait::TimedOut;
    if (shared_->lines.empty())
        return Wait::Ended;
    line = std::move(shared_->lines.front());
    shared_->lines.pop_front();
    shared_->changed.notify_all();
    return Wait::Line;
}

} // namespace Dump
