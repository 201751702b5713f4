#pragma once
// The logger's side of a message log: the shared section and its ring, the
// hooks in the logged window's thread, or in each thread of its program
// that has windows (through the hook DLL beside the program, or for a
// 32-bit program from a 64-bit one, through wintree-hook32.exe), and their
// removal. The window and the dump both log through this.

#include "core/MessageFilter.h"
#include "core/MessageRecord.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace MessageLog {

using MessageRecord::Record;

// Records the ring holds by default: a few seconds of a busy window at the
// rate the reader keeps up with.
inline constexpr std::uint32_t kDefaultCapacity = 65536;

// How the logger waits for the logged program and the 32-bit helper: as
// WaitForSingleObject does (the default). A window program passes a wait
// that keeps its windows answering meanwhile.
using Wait = DWORD (*)(HANDLE handle, DWORD milliseconds);

// Which windows' messages are logged (the header's Scope): the window's,
// with its descendants', every window of its thread, every window of its
// program.
using MessageRecord::kScopeChildren;
using MessageRecord::kScopeProgram;
using MessageRecord::kScopeThread;
using MessageRecord::kScopeWindow;
using MessageRecord::Scope;

struct Options {
    HWND window = nullptr;
    Scope scope = MessageRecord::kScopeWindow;
    // Records in the ring, a power of two of at least 2 (rounded up).
    std::uint32_t capacity = kDefaultCapacity;
    Wait wait = nullptr;
    // With kScopeProgram and no window: the program of this process, from
    // one of its windows.
    DWORD process = 0;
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
    RingReader(MessageRecord::RingHeader* header, std::uint32_t capacity) : header_(header), capacity_(capacity) { }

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
            const Record* record = MessageRecord::Ready(header_, capacity_, next_);
            if (!record) {
                if (SkipAbandoned())
                    continue;
                break;
            }
            Record copy;
            std::memcpy(static_cast<void*>(&copy), record, sizeof copy);
            MessageRecord::ClampLengths(copy);
            ++next_;
            MessageRecord::Release(header_, next_);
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

    MessageRecord::RingHeader* header_ = nullptr;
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
        TakeNewThreads();
        return reader_.Drain(take);
    }

    // Records the hook could not write because the ring was full.
    std::uint64_t Dropped() const { return reader_.Dropped(); }
    // Milliseconds from the start of the log to the record.
    double Milliseconds(const Record& record) const;
    // Whether what is logged is still there: the window; for a thread's
    // log, the thread; for a program's, the program.
    bool Alive() const;
    HWND Window() const { return window_; }
    // The threads whose windows' messages the log takes: the window's,
    // and for a program's log each further thread that took it.
    std::size_t Threads() const { return 1 + joined_.size(); }
    // A program's log: the threads with windows that were handed the log
    // and did not take it (busy with another log, or not answering), in the
    // order they were first tried; their windows' messages are not in it.
    std::vector<DWORD> ThreadsNotLogged() const;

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

    // A further thread of a program's log, with its hooks when this process
    // set them (the 32-bit helper keeps its own).
    struct Joined {
        DWORD thread = 0;
        HWND window = nullptr; // the window its start message went to
        HHOOK hooks[3]{};
    };
    // How often a program's log looks for threads that have windows and no
    // log yet, and how often it hands the log to one that did not take it.
    static constexpr ULONGLONG kThreadLookMs = 400;
    static constexpr int kJoinTries = 3;

    // With a program's scope, at most every kThreadLookMs: hands the log to
    // each thread of the program that has a window and does not have it yet.
    void TakeNewThreads(bool now = false);
    // Hands the log to `thread` (through `window`, one of its windows): true
    // when it took it.
    bool Join(DWORD thread, HWND window);

    HWND window_ = nullptr;
    HANDLE section_ = nullptr;
    MessageRecord::RingHeader* header_ = nullptr;
    MessageRecord::Filter* filter_ = nullptr; // after the ring
    RingReader reader_;
    HMODULE module_ = nullptr;
    HHOOK hooks_[3]{};
    HANDLE helper_ = nullptr; // wintree-hook32.exe, when it holds the hooks
    DWORD thread_ = 0;        // the logged window's thread
    bool attached_ = false;   // the hook took the log, and Stop has not told it of the end yet
    Scope scope_ = MessageRecord::kScopeWindow;
    HANDLE process_ = nullptr; // the logged program (for a program's log and joins)
    HANDLE alive_ = nullptr;   // a thread's or a program's log: the thread or the program, to see it end
    DWORD processId_ = 0;
    bool target64_ = false;
    std::vector<Joined> joined_;
    std::vector<std::pair<DWORD, int>> tried_; // threads that did not take the log, and how often
    ULONGLONG threadsLooked_ = 0;
    Wait wait_ = nullptr;
    std::int64_t startTicks_ = 0;
    std::int64_t ticksPerSecond_ = 1;
};

// The folder of the running program, ending in a backslash.
std::wstring ProgramFolder();

} // namespace MessageLog
