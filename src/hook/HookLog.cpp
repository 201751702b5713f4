#include "hook/HookLog.h"

#include "core/MessageRecord.h"

#include <cstddef>
#include <cstring>

namespace HookLog {

namespace {

using namespace MessageRecordFormat;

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

// One log that a thread of this process writes into. A thread has at most
// one; the table is fixed so that nothing is allocated. Only its own thread
// touches an entry, from the moment it is claimed until it is freed.
struct Log {
    volatile LONG thread; // 0: the entry is free
    RingHeader* header;
    std::uint32_t capacity; // this side's copy: the header is writable by all
    HANDLE logger; // the logging process, to notice when it is gone
    HWND window;
    bool children;
    bool live;
    DWORD checked; // GetTickCount when the logger was last seen running
    Inside inside[kHooks];
};

constexpr int kLogs = 16;
Log logs[kLogs];
UINT startMessage;
// Under Wine a message sent from another program reaches the hooks with the
// sender's own pointer, not with the copy the window procedure is given.
bool foreignPointersRaw;
bool systemKnown;

// Whether the logger still runs is asked of the system at most this often
// (milliseconds), at the first message after: asking is a call into the
// system, which under Wine is a round trip to the wineserver that costs
// far more than the rest of a record. Its end by the book (the state in the
// header) is seen at the next message.
constexpr DWORD kLoggerCheckMs = 200;

Log* Find(DWORD thread)
{
    for (Log& log : logs)
        if (static_cast<DWORD>(log.thread) == thread)
            return &log;
    return nullptr;
}

void Release(Log& log)
{
    if (log.header)
        UnmapViewOfFile(log.header);
    if (log.logger)
        CloseHandle(log.logger);
    log.header = nullptr;
    log.logger = nullptr;
    log.live = false;
    for (Inside& inside : log.inside)
        inside.active = false;
    InterlockedExchange(&log.thread, 0);
}

// Whether `log` may still write; a log found over is released.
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

// The bytes of the view that the section really has.
SIZE_T ViewBytes(const void* view)
{
    MEMORY_BASIC_INFORMATION info{};
    return VirtualQuery(view, &info, sizeof info) ? info.RegionSize : 0;
}

// The logger hands over its section: wParam is the section's handle in this
// process, lParam the key written in it. The handle stays the logger's
// until this side has taken the log (the state moved from waiting to
// attached): whatever is refused before that, the logger closes.
void Start(WPARAM wParam, LPARAM lParam)
{
    if (!systemKnown) {
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        foreignPointersRaw = ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
        systemKnown = true;
    }
    const HANDLE section = reinterpret_cast<HANDLE>(wParam);
    void* view = MapViewOfFile(section, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0);
    auto* header = static_cast<RingHeader*>(view);
    if (!header)
        return;
    const std::uint32_t capacity = header->capacity;
    if (ViewBytes(view) < sizeof(RingHeader) || header->magic != kMagic || header->version != kVersion ||
        header->recordSize != sizeof(Record) || !StartKeyMatches(header->startKey, lParam) ||
        !ValidCapacity(capacity) || ViewBytes(view) < SectionBytes(capacity) || header->state != kWaiting) {
        UnmapViewOfFile(view);
        return;
    }
    const DWORD thread = GetCurrentThreadId();
    if (Log* earlier = Find(thread)) {
        if (Live(*earlier)) {
            InterlockedCompareExchange(&header->state, kBusy, kWaiting);
            UnmapViewOfFile(view);
            return;
        }
    }
    const HANDLE logger = OpenProcess(SYNCHRONIZE, FALSE, header->loggerProcess);
    if (!logger) {
        UnmapViewOfFile(view);
        return;
    }
    for (Log& log : logs) {
        if (InterlockedCompareExchange(&log.thread, static_cast<LONG>(thread), 0) != 0)
            continue;
        log.header = header;
        log.capacity = capacity;
        log.logger = logger;
        log.window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(header->window));
        log.children = header->children != 0;
        log.checked = GetTickCount();
        // The logger may have given up waiting: then the log is not taken.
        log.live = InterlockedCompareExchange(&header->state, kAttached, kWaiting) == kWaiting;
        if (!log.live) {
            Release(log);
            return;
        }
        // Taken: the handle is this side's now, and the view alone keeps
        // the section.
        CloseHandle(section);
        return;
    }
    // More logs at once than the table holds: not taken.
    CloseHandle(logger);
    UnmapViewOfFile(view);
}

bool Wanted(const Log& log, HWND wnd)
{
    return wnd && (wnd == log.window || (log.children && IsChild(log.window, wnd)));
}

// Whether `bytes` bytes at `at` can be read here.
bool Readable(const void* at, SIZE_T bytes)
{
    auto address = reinterpret_cast<UINT_PTR>(at);
    const UINT_PTR end = address + bytes;
    if (end < address)
        return false;
    const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                           PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    while (address < end) {
        MEMORY_BASIC_INFORMATION info{};
        if (!VirtualQuery(reinterpret_cast<const void*>(address), &info, sizeof info) || info.State != MEM_COMMIT ||
            (info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) || !(info.Protect & readable))
            return false;
        address = reinterpret_cast<UINT_PTR>(info.BaseAddress) + info.RegionSize;
    }
    return true;
}

// How far a pointer parameter of the message in hand may be read: the
// system hands a message sent by this thread as it is, and copies the
// system's own messages sent from another program into this one; WM_NOTIFY
// (and anything else) it does not copy, so a pointer sent from elsewhere is
// read only where it is readable here.
enum class Trust { kRead, kCheck, kNotRead };

Trust PointerTrust(bool systemCopies)
{
    if ((InSendMessageEx(nullptr) & ISMEX_SEND) == 0)
        return Trust::kRead;
    if (foreignPointersRaw)
        return Trust::kNotRead;
    return systemCopies ? Trust::kRead : Trust::kCheck;
}

void MarkNotRead(Record& record, NotRead why)
{
    record.decoded = kNotRead;
    record.values[0] = why;
}

// Whether the texts that reach the hooks for `wnd` are UTF-16. The hooks are
// set as Unicode hooks, and Windows hands them every text as UTF-16,
// whatever form it was sent in. Wine hands them the text as it was sent and
// says nothing of the form; there the window's own form is the best guess (a
// program sends its windows texts in their form).
bool WideTexts(HWND wnd)
{
    return !foreignPointersRaw || IsWindowUnicode(wnd);
}

// Copies at most `limit` units of a text and marks it cut when it goes on.
// `known` is its length when the message says it (-1: up to its end).
std::uint8_t CopyText(HWND wnd, const void* source, long long known, char16_t* target, std::uint32_t limit,
                      std::uint8_t& flags, std::uint8_t cutFlag)
{
    if (!source)
        return 0;
    std::uint32_t units = 0;
    bool cut = false;
    if (WideTexts(wnd)) {
        const auto* text = static_cast<const wchar_t*>(source);
        while (units < limit && (known < 0 ? text[units] != 0 : units < known)) {
            target[units] = static_cast<char16_t>(text[units]);
            ++units;
        }
        cut = known < 0 ? units == limit && text[units] != 0 : known > units;
    } else {
        const auto* text = static_cast<const char*>(source);
        int bytes = 0;
        while (static_cast<std::uint32_t>(bytes) < limit && (known < 0 ? text[bytes] != 0 : bytes < known))
            ++bytes;
        cut = known < 0 ? static_cast<std::uint32_t>(bytes) == limit && text[bytes] != 0 : known > bytes;
        if (bytes > 0)
            units = static_cast<std::uint32_t>(MultiByteToWideChar(
                CP_ACP, 0, text, bytes, reinterpret_cast<wchar_t*>(target), static_cast<int>(limit)));
    }
    if (cut)
        flags |= cutFlag;
    return static_cast<std::uint8_t>(units);
}

// What a sent message's parameters point at, for the messages that carry
// pointers; nothing else is read.
void DecodeSent(Record& record, HWND wnd, UINT message, LPARAM lParam)
{
    if (!lParam)
        return;
    const bool notify = message == WM_NOTIFY;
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
    switch (PointerTrust(!notify)) {
    case Trust::kNotRead:
        MarkNotRead(record, kForeignPointer);
        return;
    case Trust::kCheck:
        if (!Readable(reinterpret_cast<const void*>(lParam), sizeof(NMHDR))) {
            MarkNotRead(record, kUnreadable);
            return;
        }
        break;
    case Trust::kRead:
        break;
    }
    std::int64_t* values = record.values;
    switch (message) {
    case WM_SETTEXT:
        record.decoded = kText;
        record.textUnits =
            CopyText(wnd, reinterpret_cast<const void*>(lParam), -1, record.text, kTextUnits, record.flags, kTextCut);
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
        record.textUnits = CopyText(wnd, create->lpszName, -1, record.text, kTextUnits, record.flags, kTextCut);
        const auto classValue = reinterpret_cast<UINT_PTR>(create->lpszClass);
        if (classValue != 0 && (classValue >> 16) == 0) {
            record.flags |= kClassAtom;
            values[6] = static_cast<std::int64_t>(classValue);
        } else {
            record.classUnits =
                CopyText(wnd, create->lpszClass, -1, record.className, kClassUnits, record.flags, kClassCut);
        }
        break;
    }
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        record.decoded = kWindowPos;
        values[0] = static_cast<std::int64_t>(reinterpret_cast<INT_PTR>(pos->hwndInsertAfter));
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
        values[0] = static_cast<std::int64_t>(reinterpret_cast<UINT_PTR>(header->hwndFrom));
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

// The log of this thread, if any; the start message is handled first.
Log* ThreadLog(UINT message, WPARAM wParam, LPARAM lParam, bool mayStart)
{
    if (mayStart) {
        if (!startMessage)
            startMessage = RegisterWindowMessageW(kStartMessageName);
        if (message == startMessage)
            Start(wParam, lParam);
    }
    return Find(GetCurrentThreadId());
}

// A record of one message, filled on the hook's own stack: the ring sees it
// only whole.
void Begin(Record& record, std::uint8_t kind, HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    record.ticks = now.QuadPart;
    record.window = reinterpret_cast<UINT_PTR>(wnd);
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
LRESULT PassOn(Log* log, Hook hook, HWND wnd, UINT message, WPARAM wParam, LPARAM lParam, int code,
               WPARAM hookWParam, LPARAM hookLParam)
{
    const DWORD thread = GetCurrentThreadId();
    // A log released by the record (its logger gone) is no longer this thread's.
    if (!log || static_cast<DWORD>(log->thread) != thread)
        return CallNextHookEx(nullptr, code, hookWParam, hookLParam);
    const Inside before = log->inside[hook];
    log->inside[hook] = {true, wnd, message, wParam, lParam};
    const LRESULT result = CallNextHookEx(nullptr, code, hookWParam, hookLParam);
    // The entry may have been released, and taken by another thread, meanwhile.
    if (static_cast<DWORD>(log->thread) == thread)
        log->inside[hook] = before;
    return result;
}

// Each procedure's record; each gives the thread's log, for PassOn.
Log* RecordSent(const CWPSTRUCT& sent)
{
    Log* log = ThreadLog(sent.message, sent.wParam, sent.lParam, true);
    if (sent.message == startMessage || !Recording(log, kSentHook, sent.hwnd, sent.message, sent.wParam, sent.lParam))
        return log;
    Record record{};
    Begin(record, kSent, sent.hwnd, sent.message, sent.wParam, sent.lParam);
    DecodeSent(record, sent.hwnd, sent.message, sent.lParam);
    Write(*log, record);
    return log;
}

Log* RecordReturned(const CWPRETSTRUCT& done)
{
    Log* log = ThreadLog(done.message, done.wParam, done.lParam, false);
    if ((done.message == startMessage && startMessage) ||
        !Recording(log, kReturnedHook, done.hwnd, done.message, done.wParam, done.lParam))
        return log;
    Record record{};
    Begin(record, kReturned, done.hwnd, done.message, done.wParam, done.lParam);
    record.result = static_cast<std::int64_t>(done.lResult);
    if (done.message == WM_GETTEXT && done.lParam) {
        if (PointerTrust(true) == Trust::kNotRead) {
            MarkNotRead(record, kForeignPointer);
        } else if (done.lResult > 0) {
            record.decoded = kText;
            const long long length = done.lResult < static_cast<LRESULT>(done.wParam)
                                         ? static_cast<long long>(done.lResult)
                                         : static_cast<long long>(done.wParam);
            record.textUnits = CopyText(done.hwnd, reinterpret_cast<const void*>(done.lParam), length, record.text,
                                        kTextUnits, record.flags, kTextCut);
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
    Record record{};
    Begin(record, kPosted, posted.hwnd, posted.message, posted.wParam, posted.lParam);
    Write(*log, record);
    return log;
}

} // namespace

void Sent(const CWPSTRUCT& sent)
{
    RecordSent(sent);
}

void Returned(const CWPRETSTRUCT& done)
{
    RecordReturned(done);
}

void Posted(const MSG& posted)
{
    RecordPosted(posted);
}

LRESULT CallWndProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code != HC_ACTION)
        return CallNextHookEx(nullptr, code, wParam, lParam);
    const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    return PassOn(RecordSent(sent), kSentHook, sent.hwnd, sent.message, sent.wParam, sent.lParam, code, wParam, lParam);
}

LRESULT CallWndRetProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code != HC_ACTION)
        return CallNextHookEx(nullptr, code, wParam, lParam);
    const auto& done = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    return PassOn(RecordReturned(done), kReturnedHook, done.hwnd, done.message, done.wParam, done.lParam, code, wParam, lParam);
}

LRESULT GetMsgProc(int code, WPARAM wParam, LPARAM lParam)
{
    // A message that is only peeked at is counted when it is taken.
    if (code != HC_ACTION || wParam != PM_REMOVE)
        return CallNextHookEx(nullptr, code, wParam, lParam);
    const auto& posted = *reinterpret_cast<const MSG*>(lParam);
    return PassOn(RecordPosted(posted), kPostedHook, posted.hwnd, posted.message, posted.wParam, posted.lParam, code, wParam, lParam);
}

void ReleaseAll()
{
    for (Log& log : logs)
        if (log.thread)
            Release(log);
}

} // namespace HookLog
