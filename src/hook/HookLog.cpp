#include "hook/HookLog.h"

#include "core/MessageRecord.h"

#include <cstddef>
#include <cstring>

namespace HookLog {

namespace {

using namespace MessageRecord;

// Which of the three hooks is inside its call: each guards itself.
enum Hook { kSentHook, kReturnedHook, kPostedHook, kHooks };

// The message a hook of this thread is passing down the chain.
struct Inside {
    bool active;
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A message sent to the thread from another one, between its sent and
// returned records: under Wine the returned hook is not told where the
// message came from, and so learns it from the sent one.
struct FromElsewhere {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
constexpr int kElsewhereDepth = 16;

// The classes of the windows the filter last asked after, so that the
// system is asked a window's class once, not at each message.
struct KnownClass {
    HWND window;
    std::uint32_t classIndex;
};
constexpr int kKnownClasses = 16;

// What `thread` holds while another thread lets the entry go. Thread
// numbers are multiples of four: none is this.
constexpr LONG kLettingGo = -1;

// One log that a thread of this process writes into. A thread has at most
// one; the table is fixed so that nothing is allocated. Its own thread
// touches an entry from the moment it is claimed until it is freed, and
// only while it is entered (inside the hook's code with it); another
// thread touches it only to let go of a log that is over, while it holds
// `thread` at kLettingGo and the entry is not entered.
struct Log {
    volatile LONG thread;  // 0: the entry is free
    volatile LONG entered; // how deep its thread is inside the hook's code with it
    RingHeader* header;
    std::uint32_t capacity; // this side's copy: the header is writable by all
    HANDLE logger;          // the logging process, to notice when it is gone
    HWND window;
    std::uint64_t windowField; // `window` as the records carry it
    std::uint32_t scope;       // this side's copy of the header's
    bool live;
    DWORD checked; // GetTickCount when the logger was last seen running
    Inside inside[kHooks];
    // Messages from another thread under way, the innermost last (Wine only).
    FromElsewhere elsewhere[kElsewhereDepth];
    int elsewhereDepth;
    // The filter block, when the logger made one.
    Filter* filter;
    KnownClass known[kKnownClasses];
    int knownCount;
    int knownNext;
};

constexpr int kLogs = 16;
Log logs[kLogs];
UINT startMessage;
System theSystem;

// Whether the logger still runs is asked of the system at most this often
// (milliseconds), at the first message after: asking is a call into the
// system, which under Wine is a round trip to the wineserver that costs
// far more than the rest of a record. Its end by the book (the state in the
// header) is seen at the next message.
constexpr DWORD kLoggerCheckMs = 200;

LONG Read(volatile LONG* value)
{
    return __atomic_load_n(value, __ATOMIC_SEQ_CST);
}

LONG ThisThread()
{
    return static_cast<LONG>(GetCurrentThreadId());
}

// Enters the log of this thread, if it has one. Entering first counts
// itself in, then looks again that the entry is still its own: a thread
// that lets the entry go takes `thread` first, then looks whether it is
// entered, so that one of the two always sees the other.
Log* Enter()
{
    const LONG me = ThisThread();
    for (Log& log : logs) {
        if (Read(&log.thread) != me)
            continue;
        InterlockedIncrement(&log.entered);
        if (Read(&log.thread) == me)
            return &log;
        InterlockedDecrement(&log.entered);
        return nullptr;
    }
    return nullptr;
}

void Leave(Log* log)
{
    if (log)
        InterlockedDecrement(&log->entered);
}

// Unmaps the ring, closes the handle to the logger and frees the entry.
void Release(Log& log)
{
    if (log.header)
        UnmapViewOfFile(log.header);
    if (log.logger)
        CloseHandle(log.logger);
    log.header = nullptr;
    log.logger = nullptr;
    log.live = false;
    log.elsewhereDepth = 0;
    log.filter = nullptr;
    log.knownCount = 0;
    log.knownNext = 0;
    for (Inside& inside : log.inside)
        inside.active = false;
    InterlockedExchange(&log.thread, 0);
}

// Whether the log is over: the logger has ended it, or (when `askLogger`)
// is gone.
bool Over(const Log& log, bool askLogger)
{
    return !log.live || log.header->state != kAttached ||
           (askLogger && WaitForSingleObject(log.logger, 0) != WAIT_TIMEOUT);
}

// Whether `log` (this thread's, entered) may still write; a log found over
// is released.
bool Live(Log& log)
{
    if (!log.live)
        return false;
    bool over = log.header->state != kAttached;
    if (!over) {
        const DWORD now = GetTickCount();
        if (now - log.checked >= kLoggerCheckMs) {
            over = WaitForSingleObject(log.logger, 0) != WAIT_TIMEOUT;
            log.checked = now;
        }
    }
    if (over)
        Release(log);
    return !over;
}

// Lets go of the logs of other threads that are over. A thread whose log
// was ended with its hooks removed, or whose logger died with them, is
// never called again to see that itself: its ring would stay mapped (20 MiB
// of a 32-bit program's address space) and its entry taken until the table
// is full. An entry its thread is inside is left to its thread; while an
// entry is looked at, its own thread records nothing, so the look is a
// read of the header's state, and asks whether the logger still runs (a
// call into the system) only when the table is full (`askLoggers`).
void LetGoOfOthersEnded(LONG me, bool askLoggers)
{
    for (Log& log : logs) {
        const LONG owner = Read(&log.thread);
        if (owner == 0 || owner == kLettingGo || owner == me)
            continue;
        if (InterlockedCompareExchange(&log.thread, kLettingGo, owner) != owner)
            continue;
        if (Read(&log.entered) != 0 || !Over(log, askLoggers)) {
            InterlockedExchange(&log.thread, owner);
            continue;
        }
        Release(log);
    }
}

// The bytes of the view that the section really has.
SIZE_T ViewBytes(const void* view)
{
    MEMORY_BASIC_INFORMATION info{};
    return VirtualQuery(view, &info, sizeof info) ? info.RegionSize : 0;
}

// Takes a free entry for the log of `thread`, and with it the view and the
// handle to the logger, and then the log itself by its `handshake` (the
// header's state, or its join's), and the section's handle, which it
// closes; false when no entry is free.
bool TakeEntry(LONG thread, RingHeader* header, std::uint32_t capacity, std::uint32_t scope, volatile LONG* handshake,
               HANDLE logger, HANDLE section, Filter* filter)
{
    for (Log& log : logs) {
        // Counted in before it is claimed: no other thread lets it go while
        // it is filled in.
        InterlockedIncrement(&log.entered);
        if (InterlockedCompareExchange(&log.thread, thread, 0) != 0) {
            InterlockedDecrement(&log.entered);
            continue;
        }
        log.header = header;
        log.capacity = capacity;
        log.logger = logger;
        log.filter = filter;
        log.windowField = HandleField(header->window);
        log.window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(log.windowField));
        log.scope = scope;
        log.checked = GetTickCount();
        // The logger may have given up waiting: then the log is not taken.
        log.live = InterlockedCompareExchange(handshake, kAttached, kWaiting) == kWaiting;
        if (!log.live) {
            Release(log);
        } else {
            // Taken: the handle is this side's now, and the view alone keeps
            // the section.
            CloseHandle(section);
        }
        Leave(&log);
        return true;
    }
    return false;
}

// What the start message of `thread` takes the log by: the header's state
// for the log's first thread; for a further thread of a program's log, the
// join that names it, once the first has taken the log. Null: nothing to
// take.
volatile LONG* Handshake(RingHeader& header, std::uint32_t scope, LONG thread)
{
    if (scope > kScopeProgram)
        return nullptr;
    if (header.state == kWaiting)
        return &header.state;
    if (scope == kScopeProgram && header.state == kAttached &&
        header.joinThread == static_cast<std::uint32_t>(thread) && header.joinState == kWaiting)
        return &header.joinState;
    return nullptr;
}

// The logger hands over its section: wParam is the section's handle in this
// process, lParam the key written in it. The handle stays the logger's
// until this side has taken the log (the state moved from waiting to
// attached): whatever is refused before that, the logger closes.
void Start(WPARAM wParam, LPARAM lParam)
{
    const HANDLE section = reinterpret_cast<HANDLE>(wParam);
    void* view = MapViewOfFile(section, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0);
    auto* header = static_cast<RingHeader*>(view);
    if (!header)
        return;
    const std::uint32_t capacity = header->capacity;
    if (ViewBytes(view) < sizeof(RingHeader) || header->magic != kMagic || header->version != kVersion ||
        header->recordSize != sizeof(Record) || !StartKeyMatches(header->startKey, lParam) ||
        !ValidCapacity(capacity) || ViewBytes(view) < SectionBytes(capacity)) {
        UnmapViewOfFile(view);
        return;
    }
    const LONG thread = ThisThread();
    const std::uint32_t scope = header->scope;
    volatile LONG* handshake = Handshake(*header, scope, thread);
    if (!handshake) {
        UnmapViewOfFile(view);
        return;
    }
    LetGoOfOthersEnded(thread, false);
    for (Log& log : logs) {
        if (Read(&log.thread) == thread && Live(log)) {
            InterlockedCompareExchange(handshake, kBusy, kWaiting);
            UnmapViewOfFile(view);
            return;
        }
    }
    // The filter block is where this side puts it, or there is none.
    Filter* filter = nullptr;
    if (header->filterAt == FilterAt(capacity) && ViewBytes(view) >= FilteredSectionBytes(capacity))
        filter = FilterOf(header, capacity);
    const HANDLE logger = OpenProcess(SYNCHRONIZE, FALSE, header->loggerProcess);
    if (!logger) {
        UnmapViewOfFile(view);
        return;
    }
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            LetGoOfOthersEnded(thread, true);
        if (TakeEntry(thread, header, capacity, scope, handshake, logger, section, filter))
            return;
    }
    // More logs at once than the table holds: not taken.
    CloseHandle(logger);
    UnmapViewOfFile(view);
}

// The hooks are set for the logged threads alone: with a thread's or a
// program's scope every window that a hook is called for is wanted.
bool Wanted(const Log& log, HWND wnd)
{
    return wnd && (log.scope >= kScopeThread || HandleField(reinterpret_cast<UINT_PTR>(wnd)) == log.windowField ||
                   (log.scope == kScopeChildren && IsChild(log.window, wnd)));
}

// How many of the `limit` bytes from `at` on can be read here: up to the
// first page that is not committed or not readable.
SIZE_T ReadableBytes(const void* at, SIZE_T limit)
{
    const auto start = reinterpret_cast<UINT_PTR>(at);
    const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                           PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    SIZE_T bytes = 0;
    while (bytes < limit) {
        MEMORY_BASIC_INFORMATION info{};
        if (!VirtualQuery(reinterpret_cast<const void*>(start + bytes), &info, sizeof info) ||
            info.State != MEM_COMMIT || (info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) || !(info.Protect & readable))
            break;
        const UINT_PTR end = reinterpret_cast<UINT_PTR>(info.BaseAddress) + info.RegionSize;
        if (end <= start + bytes)
            break;
        bytes = end - start;
    }
    return bytes < limit ? bytes : limit;
}

// Whether a pointer parameter of the message in hand may be read. A
// message this thread sent itself is as its sender made it. Of one sent
// from another thread, which may be of another program, the system copies
// its own messages into this one (on Windows), and nothing else: a
// WM_NOTIFY from another program points at that program's memory, and
// whatever lies at that address here is not it. Under Wine the hook is
// handed the sender's own pointer even for the system's messages.
bool PointerReadable(bool systemCopies)
{
    if ((InSendMessageEx(nullptr) & ISMEX_SEND) == 0)
        return true;
    return systemCopies && !theSystem.handsSendersPointers;
}

void MarkNotRead(Record& record, NotRead why)
{
    record.decoded = kNotRead;
    record.values[0] = why;
}

// A text as the hook copied it into a record.
struct Text {
    bool read = true;
    NotRead why = kUnreadable; // when not read
    std::uint8_t units = 0;
    bool cut = false; // it went on, or its end could not be read
};

enum class Form { kWide, kAnsi, kUnknown };

// The form of a text that the message sent to `wnd`, from its first
// `readable` bytes; `known` is its length in characters when the message
// says it (-1: it ends at its zero). The hooks are set as Unicode hooks,
// and Windows hands them every text as UTF-16, whatever form it was sent
// in. Wine hands them the text as it was sent and says nothing of the form:
// there the form is told from the bytes only as far as that never reads past
// the text's end in either form.
Form TextForm(HWND wnd, const unsigned char* bytes, SIZE_T readable, long long known)
{
    if (!theSystem.handsSendersPointers)
        return Form::kWide;
    // A program may send an ANSI window UTF-16 too; read as ANSI, a text
    // ends at its first zero byte, which is never past its end in either form.
    if (!IsWindowUnicode(wnd))
        return Form::kAnsi;
    if (known >= 0) {
        // An ANSI text of that length has no zero byte before its end and
        // one right there, within the buffer in either form; a UTF-16 text
        // of more than one character has a zero byte before that, or none
        // there, all but always.
        const SIZE_T length = static_cast<SIZE_T>(known);
        for (SIZE_T i = 0; i < length && i < readable; ++i)
            if (bytes[i] == 0)
                return Form::kWide;
        if (length >= readable)
            return Form::kUnknown;
        return bytes[length] == 0 ? Form::kAnsi : Form::kWide;
    }
    // Empty in ANSI; in UTF-16, empty as far as can be told without reading
    // past an ANSI text's end.
    if (readable < 2 || bytes[0] == 0)
        return Form::kAnsi;
    // A first character within Latin-1: a UTF-16 text (an ANSI one would be
    // a single character). Else the two forms cannot be told apart without
    // reading past the end of one of them.
    return bytes[1] == 0 ? Form::kWide : Form::kUnknown;
}

// Copies at most `limit` units of the text at `source`, as far as it can be
// read. `known` is its length in characters when the message says it (-1:
// up to its end).
Text CopyText(HWND wnd, const void* source, long long known, char16_t* target, std::uint32_t limit)
{
    Text copied;
    if (!source)
        return copied;
    const auto* bytes = static_cast<const unsigned char*>(source);
    // Enough for the limit and one more unit in either form, to see
    // whether the text goes on.
    const SIZE_T readable = ReadableBytes(source, 2 * (static_cast<SIZE_T>(limit) + 1));
    if (readable == 0) {
        copied.read = false;
        return copied;
    }
    const Form form = TextForm(wnd, bytes, readable, known);
    if (form == Form::kUnknown) {
        copied.read = false;
        copied.why = kUnknownForm;
        return copied;
    }
    const SIZE_T unitBytes = form == Form::kWide ? 2 : 1;
    const SIZE_T readableUnits = readable / unitBytes;
    const auto unit = [&](SIZE_T at) -> std::uint16_t {
        return form == Form::kWide ? static_cast<std::uint16_t>(bytes[2 * at] | (bytes[2 * at + 1] << 8)) : bytes[at];
    };
    SIZE_T units = 0;
    while (units < limit && units < readableUnits &&
           (known < 0 ? unit(units) != 0 : units < static_cast<SIZE_T>(known)))
        ++units;
    if (known >= 0)
        copied.cut = static_cast<SIZE_T>(known) > units;
    else
        copied.cut = units == readableUnits || (units == limit && unit(units) != 0);
    if (form == Form::kWide) {
        for (SIZE_T i = 0; i < units; ++i)
            target[i] = static_cast<char16_t>(unit(i));
        copied.units = static_cast<std::uint8_t>(units);
    } else if (units > 0) {
        copied.units = static_cast<std::uint8_t>(
            MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes), static_cast<int>(units),
                                reinterpret_cast<wchar_t*>(target), static_cast<int>(limit)));
    }
    return copied;
}

// Puts a copied text into the record; false (the record marked not read)
// when it could not be read.
bool TakeText(Record& record, const Text& text, std::uint8_t& units, std::uint8_t cutFlag)
{
    if (!text.read) {
        MarkNotRead(record, text.why);
        return false;
    }
    units = text.units;
    if (text.cut)
        record.flags |= cutFlag;
    return true;
}

std::int64_t HandleValue(HWND wnd)
{
    return static_cast<std::int64_t>(HandleField(reinterpret_cast<UINT_PTR>(wnd)));
}

// What a sent message's parameters point at, for the messages that carry
// pointers; nothing else is read.
void DecodeSent(Record& record, HWND wnd, UINT message, LPARAM lParam)
{
    if (!lParam)
        return;
    switch (message) {
    case WM_SETTEXT:
    case WM_NCCREATE:
    case WM_CREATE:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_NOTIFY:
    case WM_GETMINMAXINFO:
    case WM_SIZING:
    case WM_MOVING:
        break;
    default:
        return;
    }
    if (!PointerReadable(message != WM_NOTIFY)) {
        MarkNotRead(record, kForeignPointer);
        return;
    }
    std::int64_t* values = record.values;
    switch (message) {
    case WM_SETTEXT:
        record.decoded = kText;
        TakeText(record, CopyText(wnd, reinterpret_cast<const void*>(lParam), -1, record.text, kTextUnits),
                 record.textUnits, kTextCut);
        break;
    case WM_NCCREATE:
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        record.decoded = kCreate;
        values[0] = create->x;
        values[1] = create->y;
        values[2] = create->cx;
        values[3] = create->cy;
        values[4] = static_cast<std::uint32_t>(create->style);
        values[5] = static_cast<std::uint32_t>(create->dwExStyle);
        if (!TakeText(record, CopyText(wnd, create->lpszName, -1, record.text, kTextUnits), record.textUnits, kTextCut))
            break;
        const auto classValue = reinterpret_cast<UINT_PTR>(create->lpszClass);
        if (classValue != 0 && (classValue >> 16) == 0) {
            record.flags |= kClassAtom;
            values[6] = static_cast<std::int64_t>(classValue);
        } else {
            TakeText(record, CopyText(wnd, create->lpszClass, -1, record.className, kClassUnits), record.classUnits,
                     kClassCut);
        }
        break;
    }
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        record.decoded = kWindowPos;
        values[0] = HandleValue(pos->hwndInsertAfter);
        values[1] = pos->x;
        values[2] = pos->y;
        values[3] = pos->cx;
        values[4] = pos->cy;
        values[5] = pos->flags;
        break;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        record.decoded = kNotify;
        values[0] = HandleValue(header->hwndFrom);
        values[1] = static_cast<std::int64_t>(header->idFrom);
        values[2] = header->code;
        break;
    }
    case WM_GETMINMAXINFO: {
        const auto* info = reinterpret_cast<const MINMAXINFO*>(lParam);
        record.decoded = kMinMaxInfo;
        const POINT points[] = {info->ptMaxSize, info->ptMaxPosition, info->ptMinTrackSize, info->ptMaxTrackSize};
        for (int i = 0; i < 4; ++i) {
            values[2 * i] = points[i].x;
            values[2 * i + 1] = points[i].y;
        }
        break;
    }
    case WM_SIZING:
    case WM_MOVING: {
        const auto* rect = reinterpret_cast<const RECT*>(lParam);
        record.decoded = kRect;
        values[0] = rect->left;
        values[1] = rect->top;
        values[2] = rect->right;
        values[3] = rect->bottom;
        break;
    }
    default:
        break;
    }
}

// The filter. What it leaves out costs a bit test, a class asked of the
// system once a window where the message's keeping depends on it, and a
// count; never a slot of the ring.

bool SameClassName(const wchar_t* name, int length, const char16_t* named)
{
    int i = 0;
    for (; i < length && i < static_cast<int>(kClassUnits); ++i) {
        wchar_t a = name[i];
        char16_t b = named[i];
        if (a >= L'A' && a <= L'Z')
            a = static_cast<wchar_t>(a - L'A' + L'a');
        if (b >= u'A' && b <= u'Z')
            b = static_cast<char16_t>(b - u'A' + u'a');
        if (static_cast<char16_t>(a) != b)
            return false;
    }
    return i == static_cast<int>(kClassUnits) || named[i] == 0;
}

// Which of the filter's named classes `wnd` is of (0: none of them).
std::uint32_t ClassIndex(Log& log, HWND wnd)
{
    for (int i = 0; i < log.knownCount; ++i)
        if (log.known[i].window == wnd)
            return log.known[i].classIndex;
    wchar_t name[kClassUnits + 1];
    const int length = GetClassNameW(wnd, name, static_cast<int>(kClassUnits + 1));
    const Filter& filter = *log.filter;
    // The count is the logger's to write: bounded by this side's table.
    const std::uint32_t named = filter.classCount < kFilterClasses ? filter.classCount : kFilterClasses - 1;
    std::uint32_t found = 0;
    for (std::uint32_t c = 1; c <= named && found == 0 && length > 0; ++c)
        if (SameClassName(name, length, filter.classNames[c]))
            found = c;
    const int at = log.knownCount < kKnownClasses ? log.knownCount++ : log.knownNext++ % kKnownClasses;
    log.known[at] = {wnd, found};
    return found;
}

// A window that goes may hand its number to a window of another class.
void ForgetClass(Log& log, HWND wnd)
{
    for (int i = 0; i < log.knownCount; ++i)
        if (log.known[i].window == wnd)
            log.known[i].window = nullptr;
}

void CountLeftOut(Filter& filter, std::uint32_t classIndex, std::uint32_t message)
{
    const LONG64 key = LeftOutKey(classIndex, message);
    std::uint32_t slot = (message * 2654435761u) ^ (classIndex * 40503u);
    for (int probe = 0; probe < 16; ++probe, ++slot) {
        LeftOutCount& count = filter.counts[slot & (kLeftOutSlots - 1)];
        LONG64 seen = MessageRecord::Load(&count.key);
        if (seen == 0)
            seen = InterlockedCompareExchange64(&count.key, key, 0);
        if (seen == 0 || seen == key) {
            InterlockedIncrement64(&count.count);
            return;
        }
    }
    InterlockedIncrement64(&filter.uncounted);
}

// Whether the filter keeps the message; one left out is counted. `code` is
// a WM_NOTIFY's code when the hook could read it, else null.
bool Kept(Log& log, HWND wnd, UINT message, LPARAM lParam, const std::uint32_t* code)
{
    Filter* filter = log.filter;
    if (message == WM_NCDESTROY && log.knownCount)
        ForgetClass(log, wnd);
    if (!filter || __atomic_load_n(&filter->active, __ATOMIC_RELAXED) == 0)
        return true;
    if (message >= kFilterMessages) {
        if (filter->keptAbove & 1u)
            return true;
        CountLeftOut(*filter, 0, message);
        return false;
    }
    const std::uint32_t classIndex = FilterBit(filter->byClass, message) ? ClassIndex(log, wnd) : 0;
    bool kept = FilterBit(filter->kept[classIndex], message);
    // Notification codes are negative numbers: -code is the bit.
    if (message == WM_NOTIFY && code && 0u - *code < kFilterCodes) {
        kept = FilterBit(filter->keptCodes, 0u - *code);
    } else if (message == WM_COMMAND && lParam) {
        // A control's notification belongs with its class.
        const std::uint32_t from = ClassIndex(log, reinterpret_cast<HWND>(lParam));
        if (from)
            kept = ((filter->keptCommands >> from) & 1u) != 0;
    }
    if (!kept)
        CountLeftOut(*filter, classIndex, message);
    return kept;
}

// The log of this thread, entered, if any; the start message is handled
// first.
Log* ThreadLog(UINT message, WPARAM wParam, LPARAM lParam, bool mayStart)
{
    if (mayStart) {
        if (!startMessage)
            startMessage = RegisterWindowMessageW(kStartMessageName);
        if (message == startMessage)
            Start(wParam, lParam);
    }
    return Enter();
}

// A record of one message, filled on the hook's own stack: the ring sees it
// only whole.
void Begin(Record& record, std::uint8_t kind, HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    record.ticks = now.QuadPart;
    record.window = HandleField(reinterpret_cast<UINT_PTR>(wnd));
    record.wParam = wParam;
    record.lParam = static_cast<std::uint64_t>(static_cast<std::int64_t>(lParam));
    record.message = message;
    record.kind = kind;
}

// Copies a finished record into a slot of the ring and publishes it; a full
// ring counts it dropped.
void Write(Log& log, const Record& record)
{
    LONG64 slot = 0;
    Record* target = Claim(log.header, log.capacity, slot);
    if (!target)
        return;
    constexpr std::size_t from = offsetof(Record, ticks);
    std::memcpy(reinterpret_cast<char*>(target) + from, reinterpret_cast<const char*>(&record) + from,
                sizeof(Record) - from);
    Publish(target, slot);
}

// Whether `log` (the thread's) records this message: not when `hook` is
// already inside its own call for this very message: a hook set more than
// once (by a logger that was killed, and again by the next) is called once
// more for each, down the chain, and the message is recorded once.
bool Recording(Log* log, Hook hook, HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!log || !Live(*log) || !Wanted(*log, wnd))
        return false;
    const Inside& inside = log->inside[hook];
    return !(inside.active && inside.window == wnd && inside.message == message && inside.wParam == wParam &&
             inside.lParam == lParam);
}

// Passes the message down the hook chain, marked in the thread's log (when
// it has one) as inside `hook` meanwhile.
LRESULT PassOn(Log* log, Hook hook, HWND wnd, UINT message, WPARAM wParam, LPARAM lParam, int code, WPARAM hookWParam,
               LPARAM hookLParam)
{
    const LONG thread = ThisThread();
    // A log released by the record (its logger gone) is no longer this thread's.
    if (!log || Read(&log->thread) != thread)
        return CallNextHookEx(nullptr, code, hookWParam, hookLParam);
    const Inside before = log->inside[hook];
    log->inside[hook] = {true, wnd, message, wParam, lParam};
    const LRESULT result = CallNextHookEx(nullptr, code, hookWParam, hookLParam);
    // The entry may have been released, and taken by another thread, meanwhile.
    if (Read(&log->thread) == thread)
        log->inside[hook] = before;
    return result;
}

// Under Wine, notes a sent message that came from another thread, for its
// returned record; elsewhere the system tells the returned hook itself
// (and copies what the message points at).
void NoteElsewhere(Log& log, const CWPSTRUCT& sent)
{
    if (!theSystem.handsSendersPointers || (InSendMessageEx(nullptr) & ISMEX_SEND) == 0 ||
        log.elsewhereDepth >= kElsewhereDepth)
        return;
    log.elsewhere[log.elsewhereDepth++] = {sent.hwnd, sent.message, sent.wParam, sent.lParam};
}

// Whether the returned message came from another thread, as its sent
// record noted.
bool CameFromElsewhere(Log& log, const CWPRETSTRUCT& done)
{
    if (log.elsewhereDepth == 0)
        return false;
    const FromElsewhere& last = log.elsewhere[log.elsewhereDepth - 1];
    if (last.window != done.hwnd || last.message != done.message || last.wParam != done.wParam ||
        last.lParam != done.lParam)
        return false;
    --log.elsewhereDepth;
    return true;
}

// Each procedure's record; each gives the thread's log, entered, for PassOn
// and then Leave.
Log* RecordSent(const CWPSTRUCT& sent)
{
    Log* log = ThreadLog(sent.message, sent.wParam, sent.lParam, true);
    if (sent.message == startMessage || !Recording(log, kSentHook, sent.hwnd, sent.message, sent.wParam, sent.lParam))
        return log;
    NoteElsewhere(*log, sent);
    // A WM_NOTIFY is kept or left out by its code, which the decoding reads.
    const bool notify = sent.message == WM_NOTIFY;
    if (!notify && !Kept(*log, sent.hwnd, sent.message, sent.lParam, nullptr))
        return log;
    Record record{};
    Begin(record, kSent, sent.hwnd, sent.message, sent.wParam, sent.lParam);
    DecodeSent(record, sent.hwnd, sent.message, sent.lParam);
    if (notify) {
        const auto code = static_cast<std::uint32_t>(record.values[2]);
        if (!Kept(*log, sent.hwnd, sent.message, sent.lParam, record.decoded == kNotify ? &code : nullptr))
            return log;
    }
    Write(*log, record);
    return log;
}

Log* RecordReturned(const CWPRETSTRUCT& done)
{
    Log* log = ThreadLog(done.message, done.wParam, done.lParam, false);
    if ((done.message == startMessage && startMessage) ||
        !Recording(log, kReturnedHook, done.hwnd, done.message, done.wParam, done.lParam))
        return log;
    // Wine hands the hook 0 for the result of a message sent from another
    // program, and the hook cannot tell that program from another thread
    // of its own: a 0 from another thread is not known to be the result.
    const bool elsewhere = CameFromElsewhere(*log, done);
    // A WM_NOTIFY is kept or left out by its code as its sent record was:
    // read where the sent hook would have read it.
    std::uint32_t code = 0;
    bool codeRead = false;
    if (done.message == WM_NOTIFY && done.lParam && log->filter &&
        __atomic_load_n(&log->filter->active, __ATOMIC_RELAXED) != 0 && !elsewhere && PointerReadable(false)) {
        code = reinterpret_cast<const NMHDR*>(done.lParam)->code;
        codeRead = true;
    }
    if (!Kept(*log, done.hwnd, done.message, done.lParam, codeRead ? &code : nullptr))
        return log;
    Record record{};
    Begin(record, kReturned, done.hwnd, done.message, done.wParam, done.lParam);
    record.result = static_cast<std::int64_t>(done.lResult);
    if (elsewhere && done.lResult == 0)
        record.flags |= kResultNotKnown;
    if (done.message == WM_GETTEXT && done.lParam) {
        if (elsewhere || !PointerReadable(true)) {
            MarkNotRead(record, kForeignPointer);
        } else if (done.lResult > 0 && done.wParam > 0) {
            record.decoded = kText;
            // The buffer holds wParam characters, its zero among them.
            const WPARAM most = done.wParam - 1;
            const long long length = static_cast<WPARAM>(done.lResult) < most ? static_cast<long long>(done.lResult)
                                                                              : static_cast<long long>(most);
            Text text =
                CopyText(done.hwnd, reinterpret_cast<const void*>(done.lParam), length, record.text, kTextUnits);
            text.cut = text.cut || static_cast<WPARAM>(done.lResult) > most;
            TakeText(record, text, record.textUnits, kTextCut);
        }
    }
    Write(*log, record);
    return log;
}

Log* RecordPosted(const MSG& posted)
{
    Log* log = ThreadLog(posted.message, posted.wParam, posted.lParam, false);
    if (!Recording(log, kPostedHook, posted.hwnd, posted.message, posted.wParam, posted.lParam))
        return log;
    if (!Kept(*log, posted.hwnd, posted.message, posted.lParam, nullptr))
        return log;
    Record record{};
    Begin(record, kPosted, posted.hwnd, posted.message, posted.wParam, posted.lParam);
    Write(*log, record);
    return log;
}

} // namespace

System ThisSystem()
{
    // Wine's own export, which Windows does not have.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return {ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr};
}

void Load(const System& system)
{
    theSystem = system;
}

void Sent(const CWPSTRUCT& sent)
{
    Leave(RecordSent(sent));
}

void Returned(const CWPRETSTRUCT& done)
{
    Leave(RecordReturned(done));
}

void Posted(const MSG& posted)
{
    Leave(RecordPosted(posted));
}

LRESULT CallWndProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code != HC_ACTION)
        return CallNextHookEx(nullptr, code, wParam, lParam);
    const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    Log* log = RecordSent(sent);
    const LRESULT result =
        PassOn(log, kSentHook, sent.hwnd, sent.message, sent.wParam, sent.lParam, code, wParam, lParam);
    Leave(log);
    return result;
}

LRESULT CallWndRetProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code != HC_ACTION)
        return CallNextHookEx(nullptr, code, wParam, lParam);
    const auto& done = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    Log* log = RecordReturned(done);
    const LRESULT result =
        PassOn(log, kReturnedHook, done.hwnd, done.message, done.wParam, done.lParam, code, wParam, lParam);
    Leave(log);
    return result;
}

LRESULT GetMsgProc(int code, WPARAM wParam, LPARAM lParam)
{
    // A message that is only peeked at is counted when it is taken.
    if (code != HC_ACTION || wParam != PM_REMOVE)
        return CallNextHookEx(nullptr, code, wParam, lParam);
    const auto& posted = *reinterpret_cast<const MSG*>(lParam);
    Log* log = RecordPosted(posted);
    const LRESULT result =
        PassOn(log, kPostedHook, posted.hwnd, posted.message, posted.wParam, posted.lParam, code, wParam, lParam);
    Leave(log);
    return result;
}

void ReleaseAll()
{
    for (Log& log : logs)
        if (log.thread)
            Release(log);
}

} // namespace HookLog
