#include "hook/HookLog.h"

#include "core/MessageRecord.h"

namespace HookLog {

namespace {

using namespace MessageRecordFormat;

// One log that a thread of this process writes into. A thread has at most
// one; the table is fixed so that nothing is allocated.
struct Log {
    volatile LONG thread; // 0: the entry is free
    RingHeader* header;
    HANDLE section;
    HANDLE logger; // the logging process, to notice when it is gone
    HWND window;
    bool children;
    bool live;
    DWORD checked; // GetTickCount when the logger was last seen running
};

constexpr int kLogs = 16;
Log logs[kLogs];
UINT startMessage;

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
    if (log.section)
        CloseHandle(log.section);
    if (log.logger)
        CloseHandle(log.logger);
    log.header = nullptr;
    log.section = nullptr;
    log.logger = nullptr;
    log.live = false;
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

// The logger hands over its section: wParam is the section's handle in this
// process, lParam the key written in it.
void Start(WPARAM wParam, LPARAM lParam)
{
    const HANDLE section = reinterpret_cast<HANDLE>(wParam);
    void* view = MapViewOfFile(section, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0);
    auto* header = static_cast<RingHeader*>(view);
    if (!header)
        return;
    if (header->magic != kMagic || header->version != kVersion || header->recordSize != sizeof(Record) ||
        header->startKey != static_cast<std::uint64_t>(lParam) || header->state != kWaiting) {
        UnmapViewOfFile(view);
        return;
    }
    const DWORD thread = GetCurrentThreadId();
    if (Log* earlier = Find(thread)) {
        if (Live(*earlier)) {
            InterlockedExchange(&header->state, kBusy);
            UnmapViewOfFile(view);
            CloseHandle(section);
            return;
        }
    }
    for (Log& log : logs) {
        if (InterlockedCompareExchange(&log.thread, static_cast<LONG>(thread), 0) != 0)
            continue;
        log.header = header;
        log.section = section;
        log.logger = OpenProcess(SYNCHRONIZE, FALSE, header->loggerProcess);
        log.window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(header->window));
        log.children = header->children != 0;
        log.checked = GetTickCount();
        log.live = log.logger != nullptr;
        if (!log.live) {
            Release(log);
            return;
        }
        InterlockedExchange(&header->state, kAttached);
        return;
    }
    UnmapViewOfFile(view); // more logs at once than the table holds: not taken
}

bool Wanted(const Log& log, HWND wnd)
{
    return wnd && (wnd == log.window || (log.children && IsChild(log.window, wnd)));
}

Record* Begin(Log& log, LONG64& slot, std::uint8_t kind, HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Record* record = Claim(log.header, slot);
    if (!record)
        return nullptr;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    record->ticks = now.QuadPart;
    record->window = reinterpret_cast<UINT_PTR>(wnd);
    record->wParam = wParam;
    record->lParam = static_cast<std::uint64_t>(static_cast<std::int64_t>(lParam));
    record->result = 0;
    record->message = message;
    record->kind = kind;
    record->decoded = kNothing;
    record->flags = 0;
    record->textUnits = 0;
    record->classUnits = 0;
    return record;
}

// Copies at most `limit` units of a text, read as the window reads it, and
// marks it cut when it goes on. `known` is its length when the message says
// it (-1: up to its end).
std::uint8_t CopyText(HWND wnd, const void* source, long long known, char16_t* target, std::uint32_t limit,
                      std::uint8_t& flags, std::uint8_t cutFlag)
{
    if (!source)
        return 0;
    std::uint32_t units = 0;
    bool cut = false;
    if (IsWindowUnicode(wnd)) {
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
void DecodeSent(Record& record, HWND wnd, UINT message, WPARAM, LPARAM lParam)
{
    if (!lParam)
        return;
    std::int64_t* values = record.values;
    switch (message) {
    case WM_SETTEXT:
        record.decoded = kText;
        record.textUnits = CopyText(wnd, reinterpret_cast<const void*>(lParam), -1, record.text, kTextUnits,
                                    record.flags, kTextCut);
        break;
    case WM_NCCREATE:
    case WM_CREATE: {
        // The A and W forms differ only in their texts' type.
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

// Found the log of this thread, or handled the start message.
Log* Current(UINT message, WPARAM wParam, LPARAM lParam, bool mayStart)
{
    if (mayStart) {
        if (!startMessage)
            startMessage = RegisterWindowMessageW(kStartMessageName);
        if (message == startMessage) {
            Start(wParam, lParam);
            return nullptr;
        }
    }
    Log* log = Find(GetCurrentThreadId());
    return log && Live(*log) ? log : nullptr;
}

} // namespace

void Sent(const CWPSTRUCT& sent)
{
    Log* log = Current(sent.message, sent.wParam, sent.lParam, true);
    if (!log || !Wanted(*log, sent.hwnd))
        return;
    LONG64 slot = 0;
    if (Record* record = Begin(*log, slot, kSent, sent.hwnd, sent.message, sent.wParam, sent.lParam)) {
        DecodeSent(*record, sent.hwnd, sent.message, sent.wParam, sent.lParam);
        Publish(record, slot);
    }
}

void Returned(const CWPRETSTRUCT& done)
{
    if (done.message == startMessage && startMessage)
        return;
    Log* log = Current(done.message, done.wParam, done.lParam, false);
    if (!log || !Wanted(*log, done.hwnd))
        return;
    LONG64 slot = 0;
    Record* record = Begin(*log, slot, kReturned, done.hwnd, done.message, done.wParam, done.lParam);
    if (!record)
        return;
    record->result = static_cast<std::int64_t>(done.lResult);
    if (done.message == WM_GETTEXT && done.lParam && done.lResult > 0) {
        record->decoded = kText;
        const long long length = done.lResult < static_cast<LRESULT>(done.wParam)
                                     ? static_cast<long long>(done.lResult)
                                     : static_cast<long long>(done.wParam);
        record->textUnits = CopyText(done.hwnd, reinterpret_cast<const void*>(done.lParam), length, record->text,
                                     kTextUnits, record->flags, kTextCut);
    }
    Publish(record, slot);
}

void Posted(const MSG& posted)
{
    Log* log = Current(posted.message, posted.wParam, posted.lParam, false);
    if (!log || !Wanted(*log, posted.hwnd))
        return;
    LONG64 slot = 0;
    if (Record* record = Begin(*log, slot, kPosted, posted.hwnd, posted.message, posted.wParam, posted.lParam))
        Publish(record, slot);
}

LRESULT CallWndProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION)
        Sent(*reinterpret_cast<const CWPSTRUCT*>(lParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CallWndRetProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION)
        Returned(*reinterpret_cast<const CWPRETSTRUCT*>(lParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT GetMsgProc(int code, WPARAM wParam, LPARAM lParam)
{
    // A message that is only peeked at is counted when it is taken.
    if (code == HC_ACTION && wParam == PM_REMOVE)
        Posted(*reinterpret_cast<const MSG*>(lParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void ReleaseAll()
{
    for (Log& log : logs)
        if (log.thread)
            Release(log);
}

} // namespace HookLog
