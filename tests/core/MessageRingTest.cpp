// The message log's ring as the hook writes it and the logger reads it, in
// this process (the hook's code on a thread of its own, no hook set): the
// counts, a full ring, a slot left unfilled, a reader that a writer as fast
// as itself cannot hold, and a section that the logged program has written
// to mislead the reader.

#include "core/MessageLog.h"
#include "core/MessageRecord.h"
#include "core/MessageText.h"
#include "hook/HookLog.h"
#include "support/FixtureWindows.h"
#include "support/OwnRing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using MessageRecordFormat::Record;

void Send(HWND window, UINT message, WPARAM wParam)
{
    HookLog::Sent(CWPSTRUCT{0, wParam, message, window});
}

TEST(MessageRingTest, TheStartKeyMatchesWithEitherWidthOfLParam)
{
    struct Case {
        std::uint64_t key;
        std::int32_t lParam32;
        std::int64_t lParam64;
        bool matches;
    } cases[] = {
        {0x12345678u, 0x12345678, 0x12345678, true},
        {0x80000001u, static_cast<std::int32_t>(0x80000001u), 0x80000001, true}, // bit 31 set: negative in 32 bits
        {0xFFFFFFFFu, -1, 0xFFFFFFFF, true},
        {0x80000001u, 0x00000001, 0x00000001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(MessageRecordFormat::StartKeyMatches(c.key, c.lParam32), c.matches);
        EXPECT_EQ(MessageRecordFormat::StartKeyMatches(c.key, c.lParam64), c.matches);
    }
    // A key of 64 bits is not matched by its low half.
    EXPECT_FALSE(MessageRecordFormat::StartKeyMatches(0x1'80000001ull, static_cast<std::int32_t>(0x80000001u)));
}

// A ring of four records flooded from another thread while it is read:
// every message is either read, in order, or counted dropped, none both, and
// the log goes on after the ring was full.
TEST(MessageRingTest, AFullRingCountsEveryMessageReadOrDroppedOnWine)
{
    base::UniqueWindow window = fixture::TopLevel(false);
    support::OwnRing ring(window.Get(), false, 4);
    constexpr WPARAM kMessages = 20000;
    std::atomic<bool> written{false};
    std::thread writer([&] {
        ring.Attach();
        for (WPARAM i = 0; i < kMessages; ++i)
            Send(window.Get(), WM_USER + 8, i);
        written = true;
        // After the flood: the ring has room again and takes the next one.
        while (ring.Header().consumed != ring.Header().reserved)
            Sleep(1);
        Send(window.Get(), WM_USER + 9, 0);
        ring.Detach();
    });
    std::uint64_t read = 0;
    long long last = -1;
    bool ordered = true, ended = false;
    const ULONGLONG start = GetTickCount64();
    // A reader slower than the writer (a pause between reads), so that the
    // ring is full again and again while it reads.
    while (!ended && GetTickCount64() - start < 20000) {
        ring.Reader().Drain([&](const Record& record) {
            if (record.message == WM_USER + 9) {
                ended = true;
                return;
            }
            ++read;
            ordered = ordered && static_cast<long long>(record.wParam) > last;
            last = static_cast<long long>(record.wParam);
        });
        Sleep(1);
    }
    writer.join();
    EXPECT_TRUE(ended) << "the message after the flood was not read";
    EXPECT_TRUE(ordered);
    EXPECT_GT(ring.Reader().Dropped(), 0u) << "four records could not hold the flood";
    EXPECT_EQ(read + ring.Reader().Dropped(), kMessages);
    EXPECT_EQ(static_cast<std::uint64_t>(ring.Header().dropped), ring.Reader().Dropped())
        << "every drop is the writer's: no slot was lost under the reader";
}

// A writer that claimed a slot and never filled it (it died between the
// two) holds the reader for a while only; then the slot is skipped and
// counted, and what came after it is read.
TEST(MessageRingTest, ASlotLeftUnfilledIsSkippedAndCountedOnWine)
{
    base::UniqueWindow window = fixture::TopLevel(false);
    support::OwnRing ring(window.Get(), false, 8);
    ring.Attach();
    LONG64 slot = 0;
    ASSERT_NE(MessageRecordFormat::Claim(&ring.Header(), 8, slot), nullptr);
    Send(window.Get(), WM_USER + 9, 0);
    std::vector<UINT> seen;
    const auto drain = [&] { ring.Reader().Drain([&](const Record& record) { seen.push_back(record.message); }); };
    drain();
    EXPECT_TRUE(seen.empty()) << "a slot under way is waited for";
    const ULONGLONG start = GetTickCount64();
    while (seen.empty() && GetTickCount64() - start < 10 * MessageLog::RingReader::kAbandonedMs) {
        Sleep(50);
        drain();
    }
    ASSERT_EQ(seen, std::vector<UINT>{WM_USER + 9});
    EXPECT_EQ(ring.Reader().Dropped(), 1u);
    ring.Detach();
}

// A writer as fast as the reader (here: each record read brings one more)
// cannot keep a drain going: it returns after a ring's worth, so that the
// caller gets to its own checks (the time, Ctrl+C, the window's end).
TEST(MessageRingTest, ADrainTakesAtMostARingsWorthOnWine)
{
    base::UniqueWindow window = fixture::TopLevel(false);
    support::OwnRing ring(window.Get(), false, 16);
    ring.Attach();
    Send(window.Get(), WM_USER + 8, 0);
    const std::uint64_t taken =
        ring.Reader().Drain([&](const Record& record) { Send(window.Get(), WM_USER + 8, record.wParam + 1); });
    EXPECT_EQ(taken, 16u);
    ring.Detach();
}

// The section is writable by the logged program: a capacity or a text
// length it writes there must not make the reader read outside its ring or
// outside a record.
TEST(MessageRingTest, TheReaderTrustsNoCountTheLoggedProgramCanWriteOnWine)
{
    // A Unicode window: its texts are UTF-16 whatever the system.
    base::UniqueWindow window(CreateWindowExW(0, L"Static", L"", 0, 0, 0, 10, 10, nullptr, nullptr,
                                              GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(IsWindowUnicode(window.Get()));
    support::OwnRing ring(window.Get(), false, 4);
    ring.Attach();
    // Past the attach, the program claims a ring far larger than the section
    // (the reader's mask would then reach past its end).
    ring.Header().capacity = 1u << 20;
    std::vector<WPARAM> seen;
    for (WPARAM round = 0; round < 8; ++round) {
        for (WPARAM i = 0; i < 3; ++i)
            Send(window.Get(), WM_SETTEXT, round * 3 + i);
        ring.Reader().Drain([&](const Record& record) { seen.push_back(record.wParam); });
    }
    ASSERT_EQ(seen.size(), 24u);
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], i);

    // A record that says it holds more text than it can.
    const wchar_t text[] = L"sixty-four units at most";
    HookLog::Sent(CWPSTRUCT{reinterpret_cast<LPARAM>(text), 0, WM_SETTEXT, window.Get()});
    Record* written = MessageRecordFormat::Records(&ring.Header()) + (24 & 3);
    ASSERT_EQ(written->sequence, 25);
    written->textUnits = 255;
    written->classUnits = 255;
    ring.Reader().Drain([&](const Record& record) {
        EXPECT_EQ(record.textUnits, MessageRecordFormat::kTextUnits);
        EXPECT_EQ(record.classUnits, MessageRecordFormat::kClassUnits);
        const auto fields = MessageText::Decoded(record);
        ASSERT_FALSE(fields.empty());
        EXPECT_EQ(fields[0].value.substr(0, 24), "sixty-four units at most");
    });
    ring.Detach();
}

} // namespace
