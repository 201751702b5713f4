#pragma once
// The logger's side of a message log: the shared section and its ring, the
// hooks in the logged window's thread (through the hook DLL beside the
// program, or for a 32-bit program from a 64-bit one, through
// wintree-hook32.exe), and their removal. The window and the dump both log
// through this.

#include "core/MessageFilter.h"
#include "core/MessageRecord.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace MessageLog {

using MessageRecordFormat::Record;

// Records the ring holds by default: a few seconds of a busy window at the
// rate the reader keeps up with.
inline constexpr std::uint32_t kDefaultCapacity = 65536;

// How the logger waits for the logged program and the 32-bit helper: as
// WaitForSingleObject does (the default). A window program passes a wait
// that keeps its windows answering meanwhile.
using Wait = DWORD (*)(HANDLE handle, DWORD milliseconds);

struct Options {
    HWND window = nullptr;
    bool children = false;
    // Records in the ring, a power of two of at least 2 (rounded up).
    std::uint32_t capacity = kDefaultCapacity;
    Wait wait = nullptr;
    // The groups and names kept and left out (by the hook, before the ring).
    MessageFilter::Choice choice = {};
};

// Why a log cannot start: one line, UTF-8, without a line end.
struct Refusal {
    std::string reason;
};

// The reading side of a ring: takes its records in order as the writers
// publish them, and gives their space back. The logger reads its ring
// through one; the benchmark reads a ring of its own through one, to
// measure the ring apart from the hooks.
class RingReader {
public:
    RingReader() = default;
    // `capacity` is what the reader made the ring with, never what the
    // header says now.
    RingReader(MessageRecordFormat::RingHeader* header, std::uint32_t capacity) : header_(header), capacity_(capacity)
    {
    }

    // Hands each record written since the last call to `take`, in order, as
    // a copy of its own with its lengths bounded; at most one ring's worth a
    // call, so that a writer as fast as the reader cannot hold it here.
    // Returns how many there were.
    template <class Take>
    std::uint64_t Drain(Take&& take)
    {
        std::uint64_t count = 0;
        if (!header_)
            return 0;
        while (count < capacity_) {
            const Record* record = MessageRecordFormat::Ready(header_, capacity_, next_);
            if (!record) {
                if (SkipAbandoned())
                    continue;
                break;
            }
            Record copy;
            std::memcpy(static_cast<void*>(&copy), record, sizeof copy);
            MessageRecordFormat::ClampLengths(copy);
            ++next_;
            MessageRecordFormat::Release(header_, next_);
            take(static_cast<const Record&>(copy));
            ++count;
        }
        return count;
    }

    // Records lost: those the writers could not write because the ring was
    // full, and slots a writer claimed and never filled.
    std::uint64_t Dropped() const;

    // How long a claimed slot may stay unpublished before it is skipped.
    static constexpr ULONGLONG kAbandonedMs = 1000;

private:
    // Moves past the next slot when a writer claimed it long ago and never
    // published it.
    bool SkipAbandoned();

    MessageRecordFormat::RingHeader* header_ = nullptr;
    std::uint32_t capacity_ = 0;
    LONG64 next_ = 0;
    std::uint64_t abandoned_ = 0;
    LONG64 waitingSlot_ = -1;
    ULONGLONG waitingSince_ = 0;
};

class Logger {
public:
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Sets the hooks for `options.window`'s thread and starts the log, or
    // says why it cannot.
    static std::variant<std::unique_ptr<Logger>, Refusal> Start(const Options& options);

    // Hands each record written since the last call to `take`, in order.
    // Returns how many there were.
    template <class Take>
    std::uint64_t Drain(Take&& take)
    {
        return reader_.Drain(take);
    }

    // Records the hook could not write because the ring was full.
    std::uint64_t Dropped() const { return reader_.Dropped(); }
    // Milliseconds from the start of the log to the record.
    double Milliseconds(const Record& record) const;
    // Whether the logged window still exists.
    bool WindowAlive() const;
    HWND Window() const { return window_; }

    // Keeps and leaves out by `choice` from now on; or the word of it that
    // names no group and no message (then the choice stays as it was).
    std::optional<std::string> Choose(const MessageFilter::Choice& choice);
    // What the hook has left out since the log started, by name, and how
    // many it could not count by name (`uncounted`).
    std::vector<MessageFilter::LeftOut> LeftOut(std::uint64_t& uncounted) const;

    // Ends the log: the hook writes no more and the hooks are removed.
    // What was written before stays to be drained. Called by the destructor too.
    void Stop();

    // For the benchmark: ends the log but leaves the hooks set (when this
    // process set them, for a program of its own architecture), so that
    // they go on being called for every message of the thread and record
    // nothing: what the system's hook dispatch costs alone. Stop or the
    // destructor removes them as usual.
    void EndLogKeepingHooks();

private:
    Logger() = default;

    HWND window_ = nullptr;
    HANDLE section_ = nullptr;
    MessageRecordFormat::RingHeader* header_ = nullptr;
    MessageRecordFormat::Filter* filter_ = nullptr; // after the ring
    RingReader reader_;
    HMODULE module_ = nullptr;
    HHOOK hooks_[3]{};
    HANDLE helper_ = nullptr; // wintree-hook32.exe, when it holds the hooks
    DWORD thread_ = 0;        // the logged window's thread
    bool attached_ = false;   // the hook took the log, and Stop has not told it of the end yet
    Wait wait_ = nullptr;
    std::int64_t startTicks_ = 0;
    std::int64_t ticksPerSecond_ = 1;
};

// The folder of the running program, ending in a backslash.
std::wstring ProgramFolder();

} // namespace MessageLog
