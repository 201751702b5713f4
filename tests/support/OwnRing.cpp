#include "support/OwnRing.h"

#include "hook/HookLog.h"

#include <stdexcept>

namespace support {

OwnRing::OwnRing(HWND window, std::uint32_t scope, std::uint32_t capacity, const MessageFilter::Choice* choice)
    : window_(window)
{
    using namespace MessageRecord;
    // As the hook's DLL does when it comes into a program.
    static const bool loaded = (HookLog::Load(HookLog::ThisSystem()), true);
    (void)loaded;
    const std::uint64_t bytes = choice ? FilteredSectionBytes(capacity) : SectionBytes(capacity);
    section_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, static_cast<DWORD>(bytes >> 32),
                                  static_cast<DWORD>(bytes), nullptr);
    header_ = section_ ? static_cast<RingHeader*>(MapViewOfFile(section_, FILE_MAP_ALL_ACCESS, 0, 0, 0)) : nullptr;
    if (!header_)
        throw std::runtime_error("cannot make a ring");
    header_->magic = kMagic;
    header_->version = kVersion;
    header_->recordSize = sizeof(Record);
    header_->capacity = capacity;
    header_->window = reinterpret_cast<UINT_PTR>(window);
    header_->scope = scope;
    header_->loggerProcess = GetCurrentProcessId();
    header_->startKey = 0x5EED;
    if (choice) {
        header_->filterAt = FilterAt(capacity);
        filter_ = FilterOf(header_, capacity);
        if (auto unknown = MessageFilter::Write(*choice, *filter_))
            throw std::runtime_error("not a group or a name: " + *unknown);
    }
    reader_ = MessageLog::RingReader(header_, capacity);
}

OwnRing::~OwnRing()
{
    UnmapViewOfFile(header_);
    CloseHandle(section_);
}

bool OwnRing::Offer(HANDLE& handed)
{
    using namespace MessageRecord;
    handed = nullptr;
    DuplicateHandle(GetCurrentProcess(), section_, GetCurrentProcess(), &handed, 0, FALSE, DUPLICATE_SAME_ACCESS);
    CWPSTRUCT start{static_cast<LPARAM>(header_->startKey), reinterpret_cast<WPARAM>(handed),
                    RegisterWindowMessageW(kStartMessageName), window_};
    HookLog::Sent(start);
    return Taken(&header_->state);
}

void OwnRing::Attach()
{
    HANDLE handed = nullptr;
    if (!Offer(handed)) {
        CloseHandle(handed); // refused: still this side's
        throw std::runtime_error("the hook's code did not take the ring");
    }
}

void OwnRing::Join()
{
    using namespace MessageRecord;
    HANDLE handed = nullptr;
    DuplicateHandle(GetCurrentProcess(), section_, GetCurrentProcess(), &handed, 0, FALSE, DUPLICATE_SAME_ACCESS);
    header_->joinWindow = HandleField(reinterpret_cast<UINT_PTR>(window_));
    InterlockedExchange(&header_->joinState, kWaiting);
    InterlockedExchange(reinterpret_cast<volatile LONG*>(&header_->joinThread),
                        static_cast<LONG>(GetCurrentThreadId()));
    HookLog::Sent(CWPSTRUCT{static_cast<LPARAM>(header_->startKey), reinterpret_cast<WPARAM>(handed),
                            RegisterWindowMessageW(kStartMessageName), window_});
    const bool taken = Taken(&header_->joinState);
    InterlockedExchange(reinterpret_cast<volatile LONG*>(&header_->joinThread), 0);
    if (!taken) {
        CloseHandle(handed); // refused: still this side's
        throw std::runtime_error("the hook's code did not take the ring as a further thread");
    }
}

void OwnRing::Detach()
{
    InterlockedExchange(&header_->state, MessageRecord::kOver);
    HookLog::Sent(CWPSTRUCT{0, 0, WM_NULL, window_});
}

int RingViews(HANDLE process, std::uint32_t capacity)
{
    // The ring, with or without the filter block after it.
    const std::uint64_t bytes = MessageRecord::SectionBytes(capacity);
    const std::uint64_t most = MessageRecord::FilteredSectionBytes(capacity) + 65536;
    int views = 0;
    const char* at = nullptr;
    const char* base = nullptr;
    std::uint64_t size = 0;
    const auto count = [&] { views += base && size >= bytes && size < most ? 1 : 0; };
    MEMORY_BASIC_INFORMATION info{};
    while (VirtualQueryEx(process, at, &info, sizeof info) == sizeof info) {
        const char* allocation = info.Type == MEM_MAPPED ? static_cast<const char*>(info.AllocationBase) : nullptr;
        if (allocation != base) {
            count();
            base = allocation;
            size = 0;
        }
        if (base)
            size += info.RegionSize;
        const char* next = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
        if (next <= at)
            break;
        at = next;
    }
    count();
    return views;
}

} // namespace support
