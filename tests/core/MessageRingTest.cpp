// The message log's ring as the hook writes it and the logger reads it, in
// this process (the hook's code on a thread of its own, no hook set): the
// counts, a full ring, a slot left unfilled, a reader that a writer as fast
// as itself cannot hold, and a section that the logged program has written
// to mislead the reader.

#include "core/MessageLog.h"
#include "core/MessageRecord.h"
#include "core/MessageText.h"
#include "hook/HookLog.h"
#include "support/Desktop.h"
#include "support/FixtureWindows.h"
#include "support/OwnRing.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using MessageRecord::Record;

void Send(HWND window, UINT message, WPARAM wParam)
{
    HookLog::Sent(CWPSTRUCT{0, wParam, message, window});
}

std::vector<Record> Drained(support::OwnRing& ring)
{
    std::vector<Record> records;
    ring.Reader().Drain([&](const Record& record) { records.push_back(record); });
    return records;
}

// A decoded field of a record, or "-" when it has none of that key.
std::string Field(const Record& record, const char* key)
{
    for (const auto& field : MessageText::Decoded(record))
        if (field.key == key)
            return field.value;
    return "-";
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
        EXPECT_EQ(MessageRecord::StartKeyMatches(c.key, c.lParam32), c.matches);
        EXPECT_EQ(MessageRecord::StartKeyMatches(c.key, c.lParam64), c.matches);
    }
    // A key of 64 bits is not matched by its low half.
    EXPECT_FALSE(MessageRecord::StartKeyMatches(0x1'80000001ull, static_cast<std::int32_t>(0x80000001u)));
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
    ASSERT_NE(MessageRecord::Claim(&ring.Header(), 8, slot), nullptr);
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
    base::UniqueWindow window(
        CreateWindowExW(0, L"Static", L"", 0, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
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
    Record* written = MessageRecord::Records(&ring.Header()) + (24 & 3);
    ASSERT_EQ(written->sequence, 25);
    written->textUnits = 255;
    written->classUnits = 255;
    ring.Reader().Drain([&](const Record& record) {
        EXPECT_EQ(record.textUnits, MessageRecord::kTextUnits);
        EXPECT_EQ(record.classUnits, MessageRecord::kClassUnits);
        const auto fields = MessageText::Decoded(record);
        ASSERT_FALSE(fields.empty());
        EXPECT_EQ(fields[0].value.substr(0, 24), "sixty-four units at most");
    });
    ring.Detach();
}

// Who closes the handle to the section handed to the program: the hook
// once it has taken the log (even one ended since), else the side that
// handed it over (the logger, or wintree-hook32.exe); whoever asks first
// makes a log that was not taken one that never will be.
TEST(MessageRingTest, TheHandedHandleIsTheHooksOnceTheLogWasTaken)
{
    using namespace MessageRecord;
    struct Case {
        LONG state;
        bool taken;
        LONG after;
    } cases[] = {
        {kWaiting, false, kNotTaken},  // no answer yet: now never
        {kAttached, true, kAttached},  // taken
        {kOver, true, kOver},          // taken, and ended since: the hook has closed it
        {kBusy, false, kBusy},         // refused
        {kNotTaken, false, kNotTaken}, // given up by the other side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        volatile LONG state = c.state;
        EXPECT_EQ(MessageRecord::Taken(&state), c.taken);
        EXPECT_EQ(state, c.after);
    }
}

// The hook closes the handle it was handed once it has taken the log (its
// view keeps the section), and leaves it to the logger when it refuses.
TEST(MessageRingTest, TheHookClosesTheHandedSectionOnceItTookTheLogOnWine)
{
    base::UniqueWindow window = fixture::TopLevel(false);
    support::OwnRing first(window.Get(), false, 4);
    support::OwnRing second(window.Get(), false, 4);
    struct Case {
        support::OwnRing* ring;
        bool taken;
        const char* what;
    } cases[] = {
        {&first, true, "taken: the hook's, closed"},
        {&second, false, "refused, the thread has a log: the logger's, open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HANDLE handed = nullptr;
        EXPECT_EQ(c.ring->Offer(handed), c.taken);
        DWORD flags = 0;
        EXPECT_EQ(GetHandleInformation(handed, &flags) != FALSE, !c.taken);
        if (!c.taken)
            CloseHandle(handed);
    }
    first.Detach();
}

// A window has one number in the log, the one the tree and --act write:
// its 32 bits widened with their sign, as 64-bit Windows widens a 32-bit
// program's handles. A handle with bit 31 set, in either form: the logged
// window, a WM_NOTIFY's sender, a WINDOWPOS's window after.
TEST(MessageRingTest, AWindowHasOneNumberInTheLogOnWine)
{
    using MessageRecord::HandleField;
    struct Width {
        std::uint64_t handle;
        std::uint64_t field;
    } widths[] = {
        {0x80001234u, 0xFFFFFFFF80001234u},         // from a 32-bit hook
        {0xFFFFFFFF80001234u, 0xFFFFFFFF80001234u}, // from a 64-bit one
        {0x00010060u, 0x00010060u},
        {static_cast<std::uint32_t>(-1), static_cast<std::uint64_t>(-1)}, // HWND_TOPMOST of 32 bits
    };
    for (const Width& w : widths)
        EXPECT_EQ(HandleField(w.handle), w.field) << w.handle;

    const auto zeroExtended = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x80001234u));
    const auto signExtended = reinterpret_cast<HWND>(static_cast<INT_PTR>(static_cast<std::int32_t>(0x80001234u)));
    const std::int64_t number = static_cast<std::int32_t>(0x80001234u);
    const std::int64_t from = static_cast<std::int32_t>(0x80005678u);
    // The header says the window as a 32-bit logger would write it.
    support::OwnRing ring(zeroExtended, false, 8);
    ring.Attach();
    NMHDR notify{reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x80005678u)), 77, static_cast<UINT>(NM_CLICK)};
    WINDOWPOS pos{zeroExtended, reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x80005678u)), 1, 2, 3, 4, 0};
    for (HWND to : {zeroExtended, signExtended}) {
        HookLog::Sent(CWPSTRUCT{reinterpret_cast<LPARAM>(&notify), 77, WM_NOTIFY, to});
        HookLog::Sent(CWPSTRUCT{reinterpret_cast<LPARAM>(&pos), 0, WM_WINDOWPOSCHANGED, to});
    }
    const std::vector<Record> records = Drained(ring);
    ASSERT_EQ(records.size(), 4u) << "a message to either form of the window is the logged window's";
    for (const Record& record : records) {
        EXPECT_EQ(static_cast<std::int64_t>(record.window), number);
        EXPECT_EQ(record.values[0], from);
    }
    ring.Detach();
}

// Texts through the hook's own entry, under Wine, which hands the hook a
// text in the form it was sent in and does not say which: each is read in
// its own form and up to its own end, or not at all when its form cannot
// be told; and never past what is readable. The texts lie at the start of a
// page full of other bytes, or end where an unreadable page begins.
TEST(MessageRingTest, TextsAreReadInTheirFormAndWithinWhatIsReadableOnWine)
{
    ASSERT_TRUE(HookLog::ThisSystem().handsSendersPointers) << "the cases are Wine's";
    base::UniqueWindow wide(CreateWindowExW(0, L"Static", L"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                                            GetModuleHandleW(nullptr), nullptr));
    base::UniqueWindow ansi = fixture::Child(wide.Get());
    ASSERT_TRUE(IsWindowUnicode(wide.Get()));
    ASSERT_FALSE(IsWindowUnicode(ansi.Get()));
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const SIZE_T page = system.dwPageSize;
    auto* pages = static_cast<char*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &old));
    support::OwnRing ring(wide.Get(), true, 16);
    ring.Attach();

    const auto utf16 = [](const wchar_t* text, bool ended) {
        std::string bytes(reinterpret_cast<const char*>(text), 2 * wcslen(text));
        return ended ? bytes + std::string(2, '\0') : bytes;
    };
    enum Place { kAtStart, kAtEnd, kUnreadable };
    struct Case {
        const char* what;
        bool unicodeWindow;
        std::string bytes;
        Place place;
        LRESULT returned; // 0: WM_SETTEXT; else WM_GETTEXT returning this length
        const char* text; // nullptr: not decoded
        const char* notDecoded;
        bool cut;
    } cases[] = {
        {"ANSI to a Unicode window", true, std::string("ansi text", 10), kAtStart, 0, nullptr, "form", false},
        {"UTF-16 to a Unicode window", true, utf16(L"wide \u2713", true), kAtStart, 0, "wide \xE2\x9C\x93", nullptr,
         false},
        {"ANSI to an ANSI window", false, std::string("ansi text", 10), kAtStart, 0, "ansi text", nullptr, false},
        {"UTF-16 beginning outside Latin-1", true, utf16(L"\u8868\u793A", true), kAtStart, 0, nullptr, "form", false},
        {"UTF-16 ending at an unreadable page", true, utf16(L"end", true), kAtEnd, 0, "end", nullptr, false},
        {"UTF-16 running into an unreadable page", true, utf16(L"abc", false), kAtEnd, 0, "abc", nullptr, true},
        {"one ANSI character before an unreadable page", true, std::string("x", 2), kAtEnd, 0, "x", nullptr, true},
        {"ANSI before an unreadable page", false, std::string("ab", 3), kAtEnd, 0, "ab", nullptr, false},
        {"in an unreadable page", false, "", kUnreadable, 0, nullptr, "not readable", false},
        {"ANSI returned to a Unicode window", true, std::string("ansi text", 10), kAtStart, 9, "ansi text", nullptr,
         false},
        {"UTF-16 returned to a Unicode window", true, utf16(L"wide", true), kAtStart, 4, "wide", nullptr, false},
        {"UTF-16 returned, to the page's end", true, utf16(L"wide", false), kAtEnd, 4, "wide", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(pages, 'Z', page);
        char* at = c.place == kAtStart ? pages : c.place == kAtEnd ? pages + page - c.bytes.size() : pages + page;
        if (c.place != kUnreadable)
            std::memcpy(at, c.bytes.data(), c.bytes.size());
        const HWND to = c.unicodeWindow ? wide.Get() : ansi.Get();
        if (c.returned)
            HookLog::Returned(CWPRETSTRUCT{c.returned, reinterpret_cast<LPARAM>(at), 64, WM_GETTEXT, to});
        else
            HookLog::Sent(CWPSTRUCT{reinterpret_cast<LPARAM>(at), 0, WM_SETTEXT, to});
        const std::vector<Record> records = Drained(ring);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(Field(records[0], "text"), c.text ? c.text : "-");
        EXPECT_EQ(Field(records[0], "textCut"), c.cut ? "true" : "-");
        if (c.notDecoded) {
            EXPECT_NE(Field(records[0], "notDecoded").find(c.notDecoded), std::string::npos)
                << Field(records[0], "notDecoded");
        }
    }
    ring.Detach();
    VirtualFree(pages, 0, MEM_RELEASE);
}

// A window that hands its WM_NOTIFY and WM_SETTEXT to the hook's code, as
// the hook is called just before the window procedure.
LRESULT CALLBACK HandToTheHook(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY || message == WM_SETTEXT)
        HookLog::Sent(CWPSTRUCT{lParam, wParam, message, wnd});
    return DefWindowProcW(wnd, message, wParam, lParam);
}

// A WM_NOTIFY sent from another thread, which the hook cannot tell from
// one sent from another program, where its pointer would point at that
// program's memory (the system copies only its own messages' parameters):
// it is never read, on either kind of system. Here the other thread is of
// this program, so that what a read would show is there to be seen, and the
// hook's code is told in turn that it runs on Windows, which copies the
// system's messages, and on Wine, which hands the hook the sender's pointer.
TEST(MessageRingTest, ANotificationFromAnotherThreadIsNeverReadOnWine)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = HandToTheHook;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"WintreeHandToTheHook";
    RegisterClassW(&wc);
    base::UniqueWindow window(CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                                              nullptr, wc.hInstance, nullptr));
    support::OwnRing ring(window.Get(), false, 16);
    ring.Attach();
    struct Case {
        bool handsSendersPointers;
        UINT message;
        const char* text; // what is read; nullptr: not decoded
    } cases[] = {
        {false, WM_NOTIFY, nullptr},
        {false, WM_SETTEXT, "copied"}, // copied by the system
        {true, WM_NOTIFY, nullptr},
        {true, WM_SETTEXT, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.handsSendersPointers ? "Wine " : "Windows ") + std::to_string(c.message));
        HookLog::Load({c.handsSendersPointers});
        NMHDR notify{window.Get(), 78, static_cast<UINT>(NM_CLICK)};
        const LPARAM lParam =
            c.message == WM_NOTIFY ? reinterpret_cast<LPARAM>(&notify) : reinterpret_cast<LPARAM>(L"copied");
        std::atomic<bool> sent{false};
        std::thread sender([&] {
            SendMessageW(window.Get(), c.message, 78, lParam);
            sent = true;
        });
        desktop::WaitUntil([&] { return sent.load(); });
        sender.join();
        const std::vector<Record> records = Drained(ring);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(Field(records[0], "from"), "-");
        EXPECT_EQ(Field(records[0], "text"), c.text ? c.text : "-");
        EXPECT_EQ(Field(records[0], "notDecoded") == "-", c.text != nullptr);
    }
    HookLog::Load(HookLog::ThisSystem());
    ring.Detach();
}

// The hook asks the loader nothing inside a message: a thread of the
// logged program that holds the loader's lock (loading a library, whose
// start may wait for the logged thread) does not keep the hook from taking
// its log.
TEST(MessageRingTest, TheHookTakesItsLogWhileTheLoaderIsBusyOnWine)
{
    using LockLoader = LONG(NTAPI*)(ULONG, ULONG*, ULONG_PTR*);
    using UnlockLoader = LONG(NTAPI*)(ULONG, ULONG_PTR);
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto lock = reinterpret_cast<LockLoader>(reinterpret_cast<void*>(GetProcAddress(ntdll, "LdrLockLoaderLock")));
    const auto unlock =
        reinterpret_cast<UnlockLoader>(reinterpret_cast<void*>(GetProcAddress(ntdll, "LdrUnlockLoaderLock")));
    ASSERT_TRUE(lock && unlock);
    base::UniqueWindow window = fixture::TopLevel(false);
    support::OwnRing ring(window.Get(), false, 16);
    HANDLE locked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE attach = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE unlocked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE running = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> attached{false};
    // The writer runs before the lock is taken: a thread that starts
    // meanwhile waits for it (its start takes the loader's lock), and a
    // thread made is not yet started when its maker goes on.
    std::thread holder([&] {
        WaitForSingleObject(running, INFINITE);
        ULONG_PTR cookie = 0;
        lock(0, nullptr, &cookie);
        SetEvent(locked);
        WaitForSingleObject(attach, INFINITE);
        // Held until the hook has taken the log, or for a while.
        for (int i = 0; i < 250 && !attached; ++i)
            Sleep(20);
        unlock(0, cookie);
        SetEvent(unlocked);
    });
    std::thread writer([&] {
        SetEvent(running);
        WaitForSingleObject(attach, INFINITE);
        ring.Attach();
        attached = true;
        WaitForSingleObject(unlocked, INFINITE);
        ring.Detach();
    });
    WaitForSingleObject(locked, INFINITE);
    SetEvent(attach);
    WaitForSingleObject(unlocked, INFINITE);
    const bool whileLocked = attached;
    holder.join();
    writer.join();
    EXPECT_TRUE(whileLocked) << "the hook waited for the loader";
    for (HANDLE event : {locked, attach, unlocked, running})
        CloseHandle(event);
}

// A log whose logger dies: within the hook's look at its logger (a fifth
// of a second), the hook writes no more, and lets go of the ring.
TEST(MessageRingTest, TheHookGoesIdleWhenItsLoggerDiesOnWine)
{
    base::UniqueWindow window = fixture::TopLevel(false);
    // A process that stands for the logger.
    desktop::Program logger(L"wintree_fixture.exe", L"MessageFixture", L"messages");
    constexpr std::uint32_t kCapacity = 4096;
    support::OwnRing ring(window.Get(), false, kCapacity);
    ring.Header().loggerProcess = logger.Id();
    ring.Attach();
    EXPECT_EQ(support::RingViews(GetCurrentProcess(), kCapacity), 2) << "this side's view and the hook's";
    Send(window.Get(), WM_USER + 8, 0);
    EXPECT_EQ(ring.Header().reserved, 1);
    logger.Kill();
    const bool idle = desktop::WaitUntil([&] {
        const LONG64 before = ring.Header().reserved;
        Send(window.Get(), WM_USER + 8, 0);
        return ring.Header().reserved == before;
    });
    EXPECT_TRUE(idle) << "the hook goes on writing for a logger that is gone";
    EXPECT_EQ(support::RingViews(GetCurrentProcess(), kCapacity), 1) << "the hook still maps the ring";
}

// Logs of more threads than a program's table of logs holds, each ended
// while its thread's hooks are gone (its thread is not called again to see
// that): each ended log is let go by the next one's start, and every log
// starts.
TEST(MessageRingTest, EndedLogsOfThreadsNotCalledAgainAreLetGoOnWine)
{
    constexpr int kThreads = 20;
    constexpr std::uint32_t kCapacity = 4096;
    base::UniqueWindow window = fixture::TopLevel(false);
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<std::unique_ptr<support::OwnRing>> rings;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        SCOPED_TRACE(i);
        rings.push_back(std::make_unique<support::OwnRing>(window.Get(), false, kCapacity));
        support::OwnRing& ring = *rings.back();
        std::atomic<int> taken{-1};
        threads.emplace_back([&ring, &taken, done] {
            HANDLE handed = nullptr;
            const bool took = ring.Offer(handed);
            if (!took)
                CloseHandle(handed);
            taken = took ? 1 : 0;
            WaitForSingleObject(done, INFINITE);
        });
        while (taken < 0)
            Sleep(1);
        EXPECT_EQ(taken, 1) << "the table of logs is full";
        InterlockedExchange(&ring.Header().state, MessageRecord::kOver);
    }
    // Each ring's own view here, and the hook's of the last, let go at the
    // next start.
    EXPECT_EQ(support::RingViews(GetCurrentProcess(), kCapacity), kThreads + 1);
    SetEvent(done);
    for (std::thread& thread : threads)
        thread.join();
    CloseHandle(done);
}

} // namespace
