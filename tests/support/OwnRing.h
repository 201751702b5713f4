#pragma once
// A ring of this process's own, handed to the hook's code (HookLog) on a
// thread of this process as the logger hands its ring to a logged program,
// and read by the logger's reader: the hook's writing and the logger's
// reading with no hook set and no other process. The benchmark times the
// two through it; the tests check the ring's bookkeeping through it.

#include "core/MessageLog.h"

#include <windows.h>

#include <cstdint>

namespace support {

class OwnRing {
public:
    // `scope` as the header carries it (0: the window alone, 1: with its
    // children). With `choice`, the ring has a filter block that keeps and
    // leaves out by it, as the logger's does.
    OwnRing(HWND window, std::uint32_t scope, std::uint32_t capacity = MessageLog::kDefaultCapacity,
            const MessageFilter::Choice* choice = nullptr);
    ~OwnRing();
    OwnRing(const OwnRing&) = delete;
    OwnRing& operator=(const OwnRing&) = delete;

    // The hook's code on the calling thread takes the ring, as from the
    // logger's start message.
    void Attach();
    // The hook's code on the calling thread takes the ring as a further
    // thread of a program's log (scope kScopeProgram), once a first has.
    void Join();
    // Hands the ring to the hook's code on the calling thread, as the logger
    // does: whether it was taken (else it never will be), and the handle
    // handed over, which is then still this side's to close.
    bool Offer(HANDLE& handed);
    // Ends the log; the calling thread's hook code lets the ring go.
    void Detach();
    MessageLog::RingReader& Reader() { return reader_; }
    // The shared header, as a logged program could write it.
    MessageRecord::RingHeader& Header() { return *header_; }
    // The filter block, with a choice; else null.
    MessageRecord::Filter* Filter() { return filter_; }

private:
    HWND window_;
    HANDLE section_ = nullptr;
    MessageRecord::RingHeader* header_ = nullptr;
    MessageRecord::Filter* filter_ = nullptr;
    MessageLog::RingReader reader_;
};

// How many views of a ring of `capacity` records (with its filter block or
// without) `process` has mapped.
int RingViews(HANDLE process, std::uint32_t capacity);

} // namespace support
