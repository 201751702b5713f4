#include "core/MessageLog.h"

#include "base/Error.h"
#include "base/Text.h"
#include "core/WindowTree.h"

#include <bcrypt.h>

#include <cstdio>
#include <vector>

namespace MessageLog {

namespace {

using namespace MessageRecord;

// Closes a kernel handle when it goes.
struct Owned {
    HANDLE handle = nullptr;
    Owned() = default;
    explicit Owned(HANDLE h) : handle(h) { }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned()
    {
        if (handle && handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};

using base::Utf8;

std::string SystemText(DWORD code)
{
    return Utf8(base::SystemErrorText(code));
}

Refusal Refuse(std::string reason)
{
    return {std::move(reason)};
}

std::uint64_t Random64()
{
    std::uint64_t value = 0;
    if (BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&value), sizeof value, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
        base::RaiseLastError("BCryptGenRandom");
    return value;
}

// A section that only this user may open, and no process of a lower
// integrity level than this one, even of the same user: a DACL with one
// entry for the user of this process's token, and a mandatory label at this
// process's level that keeps lower levels from reading or writing it.
class UserOnly {
public:
    UserOnly()
    {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            base::RaiseLastError("OpenProcessToken");
        Owned owned(token);
        user_ = TokenPart(token, TokenUser);
        PSID sid = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
        acl_.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid));
        auto* acl = reinterpret_cast<ACL*>(acl_.data());
        if (!InitializeAcl(acl, static_cast<DWORD>(acl_.size()), ACL_REVISION) ||
            !AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, sid) ||
            !InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE))
            base::RaiseLastError("the log's security descriptor");
        level_ = TokenPart(token, TokenIntegrityLevel);
        if (!level_.empty()) {
            PSID levelSid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(level_.data())->Label.Sid;
            label_.resize(sizeof(ACL) + sizeof(SYSTEM_MANDATORY_LABEL_ACE) + GetLengthSid(levelSid));
            auto* label = reinterpret_cast<ACL*>(label_.data());
            if (!InitializeAcl(label, static_cast<DWORD>(label_.size()), ACL_REVISION) ||
                !AddMandatoryAce(label, ACL_REVISION, 0,
                                 SYSTEM_MANDATORY_LABEL_NO_WRITE_UP | SYSTEM_MANDATORY_LABEL_NO_READ_UP, levelSid) ||
                !SetSecurityDescriptorSacl(&descriptor_, TRUE, label, FALSE))
                base::RaiseLastError("the log's integrity label");
        }
        attributes_.nLength = sizeof attributes_;
        attributes_.lpSecurityDescriptor = &descriptor_;
        attributes_.bInheritHandle = FALSE;
    }
    SECURITY_ATTRIBUTES* Attributes() { return &attributes_; }

private:
    // A part of the token's information; empty where the system has none.
    static std::vector<unsigned char> TokenPart(HANDLE token, TOKEN_INFORMATION_CLASS part)
    {
        DWORD size = 0;
        GetTokenInformation(token, part, nullptr, 0, &size);
        std::vector<unsigned char> bytes(size);
        if (size == 0 || !GetTokenInformation(token, part, bytes.data(), size, &size))
            bytes.clear();
        if (bytes.empty() && part == TokenUser)
            base::RaiseLastError("GetTokenInformation");
        return bytes;
    }

    std::vector<unsigned char> user_;
    std::vector<unsigned char> acl_;
    std::vector<unsigned char> level_;
    std::vector<unsigned char> label_;
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
};

DWORD WaitPlainly(HANDLE handle, DWORD milliseconds)
{
    return WaitForSingleObject(handle, milliseconds);
}

// A message to the logged program, sent from a thread of its own so that
// the caller can wait for it as it waits for anything else.
struct Send {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT timeoutMs;
};

DWORD WINAPI SendNow(void* parameter)
{
    const auto* send = static_cast<const Send*>(parameter);
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(send->window, send->message, send->wParam, send->lParam, SMTO_ABORTIFHUNG, send->timeoutMs,
                        &answer);
    return 0;
}

void SendWaiting(Send send, Wait wait)
{
    if (HANDLE sender = CreateThread(nullptr, 0, SendNow, &send, 0, nullptr)) {
        wait(sender, INFINITE);
        CloseHandle(sender);
    } else {
        SendNow(&send);
    }
}

// How long the start message may take, and the message that lets the hook
// see the end of its log.
constexpr UINT kStartMs = 5000;
constexpr UINT kLetGoMs = 1000;

BOOL CALLBACK FirstWindow(HWND wnd, LPARAM found)
{
    *reinterpret_cast<HWND*>(found) = wnd;
    return FALSE;
}

// Closes a handle of another process (taken back here and closed: a
// close-source duplicate with no target process is refused by Wine, and
// leaves the handle open there).
void CloseInProcess(HANDLE process, HANDLE handle)
{
    HANDLE back = nullptr;
    if (DuplicateHandle(process, handle, GetCurrentProcess(), &back, 0, FALSE,
                        DUPLICATE_CLOSE_SOURCE | DUPLICATE_SAME_ACCESS))
        CloseHandle(back);
}

bool Is64BitProcess(HANDLE process)
{
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    if (info.wProcessorArchitecture != PROCESSOR_ARCHITECTURE_AMD64 &&
        info.wProcessorArchitecture != PROCESSOR_ARCHITECTURE_ARM64)
        return false;
    BOOL wow64 = FALSE;
    IsWow64Process(process, &wow64);
    return !wow64;
}

bool Exists(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::uint32_t RoundCapacity(std::uint32_t capacity)
{
    std::uint32_t rounded = 2;
    while (rounded < capacity && rounded < kMaxCapacity)
        rounded <<= 1;
    return rounded;
}

// A start key for the hook's start message; a 32-bit program's lParam
// carries 32 bits of it.
std::uint64_t StartKey(bool target64)
{
    const std::uint64_t key = Random64();
    return target64 ? key : key & 0xFFFFFFFFu;
}

// Sets the three hooks of `module` for `thread`: 0, or the system's error
// (then none is set).
DWORD SetHooks(HMODULE module, DWORD thread, HHOOK (&hooks)[3])
{
    const char* procedures[3] = {"WintreeCallWndProc", "WintreeCallWndRetProc", "WintreeGetMsgProc"};
    const int kinds[3] = {WH_CALLWNDPROC, WH_CALLWNDPROCRET, WH_GETMESSAGE};
    for (int i = 0; i < 3; ++i) {
        auto proc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module, procedures[i])));
        hooks[i] = proc ? SetWindowsHookExW(kinds[i], proc, module, thread) : nullptr;
        if (!hooks[i]) {
            const DWORD error = GetLastError();
            for (HHOOK& hook : hooks) {
                if (hook)
                    UnhookWindowsHookEx(hook);
                hook = nullptr;
            }
            return error ? error : ERROR_GEN_FAILURE;
        }
    }
    return 0;
}

void RemoveHooks(HHOOK (&hooks)[3])
{
    for (HHOOK& hook : hooks) {
        if (hook)
            UnhookWindowsHookEx(hook);
        hook = nullptr;
    }
}

// Each thread of the program that has a window, with one of its windows:
// its top-level windows, their descendants (a thread may have child
// windows alone, in another thread's window) and its message-only windows.
struct ProgramWindows {
    DWORD process;
    std::vector<std::pair<DWORD, HWND>> threads;

    void Add(HWND wnd)
    {
        DWORD owner = 0;
        const DWORD thread = GetWindowThreadProcessId(wnd, &owner);
        if (!thread || owner != process)
            return;
        for (const auto& known : threads)
            if (known.first == thread)
                return;
        threads.emplace_back(thread, wnd);
    }
};

BOOL CALLBACK AddChild(HWND wnd, LPARAM windows)
{
    reinterpret_cast<ProgramWindows*>(windows)->Add(wnd);
    return TRUE;
}

BOOL CALLBACK AddTopLevel(HWND wnd, LPARAM windows)
{
    auto* program = reinterpret_cast<ProgramWindows*>(windows);
    DWORD owner = 0;
    GetWindowThreadProcessId(wnd, &owner);
    if (owner == program->process) {
        program->Add(wnd);
        EnumChildWindows(wnd, AddChild, windows);
    }
    return TRUE;
}

std::vector<std::pair<DWORD, HWND>> ThreadsWithWindows(DWORD process)
{
    ProgramWindows program{process, {}};
    EnumWindows(AddTopLevel, reinterpret_cast<LPARAM>(&program));
    for (HWND wnd = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); wnd;
         wnd = FindWindowExW(HWND_MESSAGE, wnd, nullptr, nullptr))
        program.Add(wnd);
    return program.threads;
}

std::string StateRefusal(LONG state, LONG error)
{
    switch (state) {
    case kBusy:
        return "another log already watches this window's thread";
    case kHookFailed:
        return "the hook could not be set in the program: " + SystemText(static_cast<DWORD>(error));
    default:
        return "the program did not take the hook (it does not answer, or it runs with higher rights)";
    }
}

} // namespace

std::wstring ProgramFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    path.resize(path.find_last_of(L'\\') + 1);
    return path;
}

std::variant<std::unique_ptr<Logger>, Refusal> Logger::Start(const Options& options)
{
    HWND window = options.window;
    if (!window && options.process && options.scope == kScopeProgram) {
        if (options.process == GetCurrentProcessId())
            return Refuse("process " + std::to_string(options.process) +
                          " is wintree itself: wintree does not log its own windows");
        const auto threads = ThreadsWithWindows(options.process);
        if (threads.empty())
            return Refuse("process " + std::to_string(options.process) + " has no window");
        window = threads.front().second;
    }
    const std::string handle = WindowTree::HandleText(window);
    DWORD processId = 0;
    const DWORD thread = IsWindow(window) ? GetWindowThreadProcessId(window, &processId) : 0;
    if (!thread)
        return Refuse(handle + " is not a window (" + SystemText(ERROR_INVALID_WINDOW_HANDLE) + ")");
    if (processId == GetCurrentProcessId())
        return Refuse(handle + " is a window of wintree itself: wintree does not log its own windows");
    Owned process(OpenProcess(PROCESS_DUP_HANDLE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, processId));
    if (!process.handle)
        return Refuse("cannot open the program of " + handle +
                      " (it may run with higher rights): " + SystemText(GetLastError()));

    const bool self64 = Is64BitProcess(GetCurrentProcess());
    const bool target64 = Is64BitProcess(process.handle);
    if (target64 && !self64)
        return Refuse("a 32-bit wintree cannot log the 64-bit program of " + handle + ": use the 64-bit wintree");
    const bool throughHelper = self64 && !target64;
    const std::wstring folder = ProgramFolder();
    const std::wstring dllName = target64 ? L"wintree-hook64.dll" : L"wintree-hook32.dll";
    std::vector<std::wstring> needed{dllName};
    if (throughHelper)
        needed.push_back(L"wintree-hook32.exe");
    for (const std::wstring& name : needed)
        if (!Exists(folder + name))
            return Refuse(Utf8(name) + " is missing beside the program (in " + Utf8(folder) + ")");

    std::unique_ptr<Logger> logger(new Logger);
    logger->window_ = window;
    logger->wait_ = options.wait ? options.wait : WaitPlainly;
    const std::uint32_t capacity = RoundCapacity(options.capacity);
    // The ring, and the filter block after it.
    const std::uint64_t bytes = FilteredSectionBytes(capacity);
    // Without a name: nobody can open it; the hook gets a handle of its own.
    UserOnly security;
    logger->section_ = CreateFileMappingW(INVALID_HANDLE_VALUE, security.Attributes(), PAGE_READWRITE,
                                          static_cast<DWORD>(bytes >> 32), static_cast<DWORD>(bytes), nullptr);
    if (!logger->section_)
        return Refuse("cannot make the log's shared memory: " + SystemText(GetLastError()));
    logger->header_ =
        static_cast<RingHeader*>(MapViewOfFile(logger->section_, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
    if (!logger->header_)
        return Refuse("cannot map the log's shared memory: " + SystemText(GetLastError()));
    logger->reader_ = RingReader(logger->header_, capacity);
    RingHeader& header = *logger->header_;
    header.magic = kMagic;
    header.version = kVersion;
    header.recordSize = sizeof(Record);
    header.capacity = capacity;
    header.window = HandleField(reinterpret_cast<UINT_PTR>(window));
    header.scope = options.scope <= kScopeProgram ? options.scope : kScopeWindow;
    header.loggerProcess = GetCurrentProcessId();
    header.startKey = StartKey(target64);
    header.filterAt = FilterAt(capacity);
    logger->filter_ = FilterOf(logger->header_, capacity);
    if (auto unknown = MessageFilter::Write(options.choice, *logger->filter_))
        return Refuse("\"" + *unknown + "\" is neither a group of messages nor a message's name");
    logger->scope_ = static_cast<Scope>(header.scope);
    logger->processId_ = processId;
    logger->target64_ = target64;
    if (logger->scope_ == kScopeThread)
        logger->alive_ = OpenThread(SYNCHRONIZE, FALSE, thread);
    else if (logger->scope_ == kScopeProgram)
        logger->alive_ = OpenProcess(SYNCHRONIZE, FALSE, processId);
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    logger->startTicks_ = now.QuadPart;
    logger->ticksPerSecond_ = frequency.QuadPart;

    if (throughHelper) {
        // The helper inherits the section's handle, and that handle alone.
        HANDLE inherited = nullptr;
        if (!DuplicateHandle(GetCurrentProcess(), logger->section_, GetCurrentProcess(), &inherited, 0, TRUE,
                             DUPLICATE_SAME_ACCESS))
            return Refuse("cannot hand the log to wintree-hook32.exe: " + SystemText(GetLastError()));
        Owned inheritedOwned(inherited);
        SIZE_T listBytes = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &listBytes);
        std::vector<unsigned char> list(listBytes);
        auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list.data());
        if (!InitializeProcThreadAttributeList(attributes, 1, 0, &listBytes))
            return Refuse("cannot start wintree-hook32.exe: " + SystemText(GetLastError()));
        const bool listed = UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &inherited,
                                                      sizeof inherited, nullptr, nullptr);
        wchar_t number[24];
        std::swprintf(number, 24, L"%llu", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(inherited)));
        std::wstring command = L"\"" + folder + L"wintree-hook32.exe\" " + number;
        STARTUPINFOEXW startup{};
        startup.StartupInfo.cb = sizeof startup;
        startup.lpAttributeList = attributes;
        PROCESS_INFORMATION info{};
        const bool started = listed && CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                                                      DETACHED_PROCESS | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                                      &startup.StartupInfo, &info);
        const DWORD error = GetLastError();
        DeleteProcThreadAttributeList(attributes);
        if (!started)
            return Refuse("cannot start wintree-hook32.exe: " + SystemText(error));
        CloseHandle(info.hThread);
        logger->helper_ = info.hProcess;
        const ULONGLONG start = GetTickCount64();
        while (header.state == kWaiting && logger->wait_(logger->helper_, 20) == WAIT_TIMEOUT &&
               GetTickCount64() - start < 10000) { }
        if (!Taken(&header.state))
            return Refuse(StateRefusal(header.state, header.error));
        logger->thread_ = thread;
        logger->TakeNewThreads(true);
        return logger;
    }

    logger->module_ = LoadLibraryW((folder + dllName).c_str());
    if (!logger->module_)
        return Refuse("cannot load " + Utf8(dllName) + ": " + SystemText(GetLastError()));
    if (const DWORD error = SetHooks(logger->module_, thread, logger->hooks_))
        return Refuse("the hook could not be set in the program of " + handle + ": " + SystemText(error));
    HANDLE inTarget = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), logger->section_, process.handle, &inTarget,
                         FILE_MAP_READ | FILE_MAP_WRITE, FALSE, 0))
        return Refuse("cannot hand the log to the program of " + handle +
                      " (it may run with higher rights): " + SystemText(GetLastError()));
    SendWaiting({window, RegisterWindowMessageW(kStartMessageName), reinterpret_cast<WPARAM>(inTarget),
                 static_cast<LPARAM>(header.startKey), kStartMs},
                logger->wait_);
    if (!Taken(&header.state)) {
        // Not taken, and now never to be: the handle in the program is still
        // this side's, and is closed there.
        CloseInProcess(process.handle, inTarget);
        return Refuse(StateRefusal(header.state, header.error));
    }
    logger->thread_ = thread;
    logger->attached_ = true;
    if (logger->scope_ == kScopeProgram) {
        logger->process_ = process.handle;
        process.handle = nullptr;
    }
    logger->TakeNewThreads(true);
    return logger;
}

void Logger::TakeNewThreads(bool now)
{
    if (scope_ != kScopeProgram || !header_ || header_->state != kAttached)
        return;
    const ULONGLONG tick = GetTickCount64();
    if (!now && tick - threadsLooked_ < kThreadLookMs)
        return;
    threadsLooked_ = tick;
    // The helper still at a join the logger gave up waiting for: the next
    // look asks again.
    if (helper_ && header_->joinThread != 0)
        return;
    for (const auto& [thread, window] : ThreadsWithWindows(processId_)) {
        if (thread == thread_)
            continue;
        bool known = false;
        for (const Joined& joined : joined_)
            known = known || joined.thread == thread;
        auto tried = tried_.begin();
        while (tried != tried_.end() && tried->first != thread)
            ++tried;
        if (known || (tried != tried_.end() && tried->second >= kJoinTries))
            continue;
        if (Join(thread, window))
            continue;
        if (tried == tried_.end())
            tried_.emplace_back(thread, 1);
        else
            ++tried->second;
        if (helper_ && header_->joinThread != 0)
            return;
    }
}

bool Logger::Join(DWORD thread, HWND window)
{
    // How long a further thread may take to answer its start message: the
    // log's other threads wait meanwhile, their records in the ring.
    constexpr UINT kJoinMs = 1000;
    RingHeader& header = *header_;
    // A key of its own: the answer to an earlier join given up on cannot
    // take this one.
    header.startKey = StartKey(target64_);
    InterlockedExchange(&header.joinState, kWaiting);
    header.joinWindow = HandleField(reinterpret_cast<UINT_PTR>(window));
    InterlockedExchange(reinterpret_cast<volatile LONG*>(&header.joinThread), static_cast<LONG>(thread));
    if (helper_) {
        // The helper sets the hooks, hands the log over and clears
        // `joinThread` when it is done.
        const ULONGLONG start = GetTickCount64();
        while (header.joinThread != 0 && wait_(helper_, 10) == WAIT_TIMEOUT &&
               GetTickCount64() - start < 2 * kJoinMs + 1000) { }
        if (!Taken(&header.joinState))
            return false;
        joined_.push_back({thread, window, {}});
        return true;
    }
    Joined joined{thread, window, {}};
    HANDLE inTarget = nullptr;
    if (SetHooks(module_, thread, joined.hooks) != 0 ||
        !DuplicateHandle(GetCurrentProcess(), section_, process_, &inTarget, FILE_MAP_READ | FILE_MAP_WRITE, FALSE,
                         0)) {
        RemoveHooks(joined.hooks);
        InterlockedCompareExchange(&header.joinState, kNotTaken, kWaiting);
        header.joinThread = 0;
        return false;
    }
    SendWaiting({window, RegisterWindowMessageW(kStartMessageName), reinterpret_cast<WPARAM>(inTarget),
                 static_cast<LPARAM>(header.startKey), kJoinMs},
                wait_);
    const bool taken = Taken(&header.joinState);
    header.joinThread = 0;
    if (!taken) {
        CloseInProcess(process_, inTarget);
        RemoveHooks(joined.hooks);
        return false;
    }
    joined_.push_back(joined);
    return true;
}

std::vector<DWORD> Logger::ThreadsNotLogged() const
{
    std::vector<DWORD> threads;
    for (const auto& [thread, tries] : tried_) {
        bool joined = false;
        for (const Joined& taken : joined_)
            joined = joined || taken.thread == thread;
        if (!joined)
            threads.push_back(thread);
    }
    return threads;
}

Logger::~Logger()
{
    Stop();
    if (header_)
        UnmapViewOfFile(header_);
    if (section_)
        CloseHandle(section_);
    if (process_)
        CloseHandle(process_);
    if (alive_)
        CloseHandle(alive_);
}

void Logger::EndLogKeepingHooks()
{
    if (header_ && header_->state == kAttached)
        InterlockedExchange(&header_->state, kOver);
}

void Logger::Stop()
{
    EndLogKeepingHooks();
    // The hook sees the end at its next call in the logged thread, and a
    // thread whose hooks are gone is not called again: one message while
    // they are still set, so that it lets go of the ring and of its handle
    // to this process now. (wintree-hook32.exe does the same for its hooks.)
    if (attached_ && hooks_[0]) {
        HWND target = IsWindow(window_) ? window_ : nullptr;
        if (!target)
            EnumThreadWindows(thread_, FirstWindow, reinterpret_cast<LPARAM>(&target));
        if (target)
            SendWaiting({target, WM_NULL, 0, 0, kLetGoMs}, wait_);
        // And each further thread of a program's log.
        for (const Joined& joined : joined_) {
            HWND told = IsWindow(joined.window) ? joined.window : nullptr;
            if (!told)
                EnumThreadWindows(joined.thread, FirstWindow, reinterpret_cast<LPARAM>(&told));
            if (told)
                SendWaiting({told, WM_NULL, 0, 0, kLetGoMs}, wait_);
        }
    }
    attached_ = false;
    RemoveHooks(hooks_);
    for (Joined& joined : joined_)
        RemoveHooks(joined.hooks);
    if (module_)
        FreeLibrary(module_);
    module_ = nullptr;
    if (helper_) {
        // It sees the log is over within its poll and removes its hooks.
        if (wait_(helper_, 2000) == WAIT_TIMEOUT)
            TerminateProcess(helper_, 1);
        CloseHandle(helper_);
        helper_ = nullptr;
    }
}

std::optional<std::string> Logger::Choose(const MessageFilter::Choice& choice)
{
    return MessageFilter::Write(choice, *filter_);
}

std::vector<MessageFilter::LeftOut> Logger::LeftOut(std::uint64_t& uncounted) const
{
    return MessageFilter::LeftOutOf(*filter_, uncounted);
}

std::uint64_t RingReader::Dropped() const
{
    return (header_ ? static_cast<std::uint64_t>(Load(&header_->dropped)) : 0) + abandoned_;
}

bool RingReader::SkipAbandoned()
{
    if (Load(&header_->reserved) <= next_) {
        waitingSlot_ = -1; // nothing claimed: nothing to wait for
        return false;
    }
    const ULONGLONG now = GetTickCount64();
    if (waitingSlot_ != next_) {
        waitingSlot_ = next_;
        waitingSince_ = now;
        return false;
    }
    if (now - waitingSince_ < kAbandonedMs)
        return false;
    ++next_;
    ++abandoned_;
    waitingSlot_ = -1;
    Release(header_, next_);
    return true;
}

double Logger::Milliseconds(const Record& record) const
{
    return static_cast<double>(record.ticks - startTicks_) * 1000.0 / static_cast<double>(ticksPerSecond_);
}

bool Logger::Alive() const
{
    if (alive_)
        return WaitForSingleObject(alive_, 0) == WAIT_TIMEOUT;
    return IsWindow(window_) != FALSE;
}

} // namespace MessageLog
