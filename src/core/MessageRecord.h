#pragma once
// One message as the hook writes it, and the ring of such records in the
// shared section that one log owns. The same bytes whether a 32-bit or a
// 64-bit hook writes them: fixed-width fields only, handles and parameters
// widened to 64 bits, no pointers.
//
// This header is all the hook takes from the rest of the program: it
// includes nothing of the program, allocates nothing and throws nothing.
//
// The ring: a writer fills a record of its own, then claims a slot by moving
// `reserved` on with a compare and exchange, copies the record in and
// publishes it by storing its slot number plus one in `sequence`. The
// reader takes records in slot order while the next one is published and
// moves `consumed` on; a slot claimed and never published (a writer that
// died between the two) is skipped after a while and counted. A writer
// that would overtake the reader drops its record and counts it; nobody
// ever waits. Each side keeps its own copy of the capacity, and the reader
// bounds every length it reads: the section is writable by both programs.

#include <windows.h>

#include <cstdint>
#include <type_traits>

namespace MessageRecord {

inline constexpr std::uint32_t kMagic = 0x4C545757; // "WWTL"
// 2: the header's scope (a thread's, a program's log) and joins, and the
// filter block; a hook of version 1 would take a thread's or a program's
// log for a window's and its children's, and keep what was left out.
inline constexpr std::uint32_t kVersion = 2;
// Texts carried by a record are cut at this many UTF-16 units.
inline constexpr std::uint32_t kTextUnits = 64;
inline constexpr std::uint32_t kClassUnits = 32;

// How the message came to the window.
enum Kind : std::uint8_t {
    kSent = 1,     // WM_... through SendMessage, before the window procedure
    kPosted = 2,   // taken from the queue (GetMessage, or PeekMessage with PM_REMOVE)
    kReturned = 3, // after the window procedure, with its result
};

// What the hook read where a parameter points, in the target.
enum Decoded : std::uint8_t {
    kNothing = 0,
    kText = 1,       // text: WM_SETTEXT's text, WM_GETTEXT's result
    kCreate = 2,     // values: x, y, cx, cy, style, exStyle; text: name; className (or values[6]: atom)
    kWindowPos = 3,  // values: hwndInsertAfter (HandleField), x, y, cx, cy, flags
    kNotify = 4,     // values: hwndFrom (HandleField), idFrom, code
    kMinMaxInfo = 5, // values: maxSize x,y, maxPosition x,y, minTrackSize x,y, maxTrackSize x,y
    kRect = 6,       // values: left, top, right, bottom
    kNotRead = 7,    // values[0]: why the hook left the parameter alone (NotRead)
};

// Why a parameter that points somewhere was not read.
enum NotRead : std::uint8_t {
    // Sent from another thread, on a system that hands the hook the
    // sender's own pointer: in another program it points at nothing of the
    // logged one's, or at something else.
    kForeignPointer = 1,
    // Not readable in the logged program: the memory it points at is not
    // there, or not readable.
    kUnreadable = 2,
    // A text whose form (ANSI or UTF-16) the system does not say and its
    // bytes do not tell: read in either form, it could go past its end.
    kUnknownForm = 3,
};

// Flags of a record.
enum Flags : std::uint8_t {
    kTextCut = 1,   // the text went on beyond kTextUnits
    kClassCut = 2,  // the class name went on beyond kClassUnits
    kClassAtom = 4, // the class was given as an atom, in values[6]
    // kReturned: the system did not hand the hook the result (`result` is
    // 0 then, whatever the window procedure returned).
    kResultNotKnown = 8
};

struct alignas(8) Record {
    volatile LONG64 sequence; // slot + 1 once the record is whole
    std::int64_t ticks;       // QueryPerformanceCounter in the target
    std::uint64_t window;     // HandleField
    std::uint64_t wParam;
    std::uint64_t lParam;
    std::int64_t result; // kReturned only
    std::uint32_t message;
    std::uint8_t kind;
    std::uint8_t decoded;
    std::uint8_t flags;
    std::uint8_t textUnits;  // used units of text
    std::uint8_t classUnits; // used units of className
    std::uint8_t unused[7];
    std::int64_t values[8];
    char16_t text[kTextUnits];
    char16_t className[kClassUnits];
};
static_assert(sizeof(Record) == 320, "a record has the same size in both architectures");

// Where the log stands, written by both sides.
enum State : LONG {
    kWaiting = 0,    // the section is made, the hook has not answered yet
    kAttached = 1,   // the hook writes
    kBusy = 2,       // another log already watches the thread
    kOver = 3,       // the hook took the log, and the logger has ended it since: the hook writes no more
    kHookFailed = 4, // the 32-bit helper could not set the hooks (error in `error`)
    kNotTaken = 5    // given up before the hook answered: the hook never takes it
};

// Whether the hook has taken the log; when it has not yet, it never will:
// the log is marked not taken first. The side that handed the section over
// (the logger, or the 32-bit helper) asks this once the start message is
// answered or given up: a log taken, even one ended since, made the handle
// handed to the program the hook's, which has closed it; else it is still
// the handing side's, to close in the program.
inline bool Taken(volatile LONG* state)
{
    const LONG seen = InterlockedCompareExchange(state, kNotTaken, kWaiting);
    return seen == kAttached || seen == kOver;
}

// Which windows' messages a log takes: the window's alone, the window's
// and its descendants', every window of the window's thread, or every
// window of its program (each thread of it that the log is handed to).
enum Scope : std::uint32_t {
    kScopeWindow = 0,
    kScopeChildren = 1,
    kScopeThread = 2,
    kScopeProgram = 3,
};

struct alignas(8) RingHeader {
    std::uint32_t magic;
    std::uint32_t version;
    std::uint32_t recordSize;
    std::uint32_t capacity; // records, a power of two; each side keeps its own copy
    std::uint64_t window;   // the logged window (HandleField)
    std::uint32_t scope;    // which windows' messages (Scope)
    std::uint32_t loggerProcess;
    std::uint64_t startKey; // what the start message must carry
    volatile LONG64 reserved;
    volatile LONG64 consumed;
    volatile LONG64 dropped;
    volatile LONG state;
    volatile LONG error;
    // A thread of the program that the logger hands the log to after the
    // first (scope kScopeProgram), one at a time: `joinThread` names it
    // (written last), `joinWindow` is one of its windows, and `joinState`
    // goes as `state` went for the first (kWaiting, then kAttached, kBusy,
    // kHookFailed or kNotTaken; Taken() asks it). The start message of a
    // join carries the `startKey` written for it.
    std::uint32_t joinThread;
    volatile LONG joinState;
    std::uint64_t joinWindow; // HandleField
    std::uint64_t padding[4];
    // Where the filter block starts, in bytes from the header: right after
    // the ring (FilterAt), or 0 for a log that keeps every message.
    std::uint64_t filterAt;
};
static_assert(sizeof(RingHeader) == 128, "the header has the same size in both architectures");

// The filter: which messages the hook leaves out before it claims a slot,
// and how many of each it left out. A block of its own after the ring,
// written by the logger (the choice) and by the hook (the counts). The
// choice is bits the logger works out from the groups and names asked
// for: the hook tests a bit, and asks a window's class only where the
// message's keeping or name depends on it, once a window.
//
// A window's class is one of the named ones (1 .. classCount), or 0 for
// every other class.
inline constexpr std::uint32_t kFilterClasses = 16;
inline constexpr std::uint32_t kFilterMessages = 0x10000; // above: messages as one, `keptAbove`
inline constexpr std::uint32_t kFilterCodes = 2048;       // WM_NOTIFY codes 0 to -2047
inline constexpr std::uint32_t kLeftOutSlots = 1024;

// How many of one message the hook left out. `key` is 0 while the slot is
// free, else LeftOutKey: the message and the class it is named by.
struct LeftOutCount {
    volatile LONG64 key;
    volatile LONG64 count;
};

inline LONG64 LeftOutKey(std::uint32_t classIndex, std::uint32_t message)
{
    return static_cast<LONG64>((static_cast<std::uint64_t>(classIndex + 1) << 32) | message);
}

struct alignas(8) Filter {
    volatile LONG active;                             // 0: every message is kept, nothing below is read
    std::uint32_t classCount;                         // named classes, at most kFilterClasses - 1
    char16_t classNames[kFilterClasses][kClassUnits]; // [0] unused; ends at a 0 unless full
    // The message's keeping or its name depends on the window's class.
    std::uint32_t byClass[kFilterMessages / 32];
    // Kept, by the window's class and the message.
    std::uint32_t kept[kFilterClasses][kFilterMessages / 32];
    // A WM_NOTIFY whose code the hook read, kept by -code (codes 0 to -2047).
    std::uint32_t keptCodes[kFilterCodes / 32];
    // A WM_COMMAND from a control of a named class, kept: bit `class`.
    std::uint32_t keptCommands;
    std::uint32_t keptAbove; // bit 0: the messages above 0xFFFF are kept
    // Left out with no slot free to count it by its name.
    volatile LONG64 uncounted;
    LeftOutCount counts[kLeftOutSlots];
};
static_assert(sizeof(Filter) == 156952, "the filter block has the same size in both architectures");

inline bool FilterBit(const std::uint32_t* bits, std::uint32_t at)
{
    return ((bits[at >> 5] >> (at & 31)) & 1u) != 0;
}

// A window handle as a record and the header carry it: its low 32 bits,
// which are all that a window handle has in either architecture, widened
// with their sign, as 64-bit Windows widens a 32-bit program's handles and
// as the tree and the actions write them: one window, one number, whichever
// hook wrote it.
inline std::uint64_t HandleField(std::uint64_t handle)
{
    return static_cast<std::uint64_t>(
        static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(handle))));
}

inline std::uint64_t SectionBytes(std::uint32_t capacity)
{
    return sizeof(RingHeader) + static_cast<std::uint64_t>(capacity) * sizeof(Record);
}

// Where the filter block starts: right after the ring.
inline std::uint64_t FilterAt(std::uint32_t capacity)
{
    return SectionBytes(capacity);
}

inline std::uint64_t FilteredSectionBytes(std::uint32_t capacity)
{
    return FilterAt(capacity) + sizeof(Filter);
}

inline Filter* FilterOf(RingHeader* header, std::uint32_t capacity)
{
    return reinterpret_cast<Filter*>(reinterpret_cast<char*>(header) + FilterAt(capacity));
}

inline Record* Records(RingHeader* header)
{
    return reinterpret_cast<Record*>(header + 1);
}

// A 64-bit read and write that are whole also on a 32-bit processor, and
// order the record's other fields as the ring needs: what a writer filled
// in before it published is there for the reader that sees it published.
// Plain moves on x86 and x64, no locked instruction: the hook pays for one
// compare and exchange per record (its claim), the reader for none.
inline LONG64 Load(volatile LONG64* value)
{
    return __atomic_load_n(value, __ATOMIC_ACQUIRE);
}

inline void Store(volatile LONG64* value, LONG64 wanted)
{
    __atomic_store_n(value, wanted, __ATOMIC_RELEASE);
}

// Whether the start message's lParam carries `key`. An lParam of 32 bits
// is signed: widened as it stands, a key with bit 31 set would never match.
template <class Param>
bool StartKeyMatches(std::uint64_t key, Param lParam)
{
    using Unsigned = std::make_unsigned_t<Param>;
    return key == static_cast<std::uint64_t>(static_cast<Unsigned>(lParam));
}

// The capacities a ring may have: a power of two, its records within what
// one section can hold.
inline constexpr std::uint32_t kMaxCapacity = 1u << 24;
inline bool ValidCapacity(std::uint32_t capacity)
{
    return capacity >= 2 && capacity <= kMaxCapacity && (capacity & (capacity - 1)) == 0;
}

// The writer's side: the slot to copy a finished record into, or nullptr
// (then the drop is counted). `capacity` is the writer's own copy.
inline Record* Claim(RingHeader* header, std::uint32_t capacity, LONG64& slot)
{
    LONG64 next = Load(&header->reserved);
    for (;;) {
        if (next - Load(&header->consumed) >= static_cast<LONG64>(capacity)) {
            InterlockedIncrement64(&header->dropped);
            return nullptr;
        }
        // On failure `next` becomes the slot another writer left as next.
        if (__atomic_compare_exchange_n(&header->reserved, &next, next + 1, false, __ATOMIC_ACQ_REL,
                                        __ATOMIC_ACQUIRE)) {
            slot = next;
            return Records(header) + (next & (capacity - 1));
        }
    }
}

inline void Publish(Record* record, LONG64 slot)
{
    Store(&record->sequence, slot + 1);
}

// The reader's side: the record of slot `slot` once it is whole, else
// nullptr. `capacity` is the reader's own copy.
inline const Record* Ready(RingHeader* header, std::uint32_t capacity, LONG64 slot)
{
    Record* record = Records(header) + (slot & (capacity - 1));
    return Load(&record->sequence) == slot + 1 ? record : nullptr;
}

// A record's lengths as the reader may use them: a record lies in memory
// that the logged program can write, so its counts are bounded by the
// record's own arrays before anything reads by them.
inline void ClampLengths(Record& record)
{
    if (record.textUnits > kTextUnits)
        record.textUnits = kTextUnits;
    if (record.classUnits > kClassUnits)
        record.classUnits = kClassUnits;
}

// The reader is done with every slot before `slot`.
inline void Release(RingHeader* header, LONG64 slot)
{
    Store(&header->consumed, slot);
}

// The registered message that hands the section to the hook in the target:
// wParam the section's handle in the target, lParam the start key.
inline constexpr wchar_t kStartMessageName[] = L"wintree.MessageLog.Start";

} // namespace MessageRecord
