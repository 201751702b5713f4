#include "support/OwnRing.h"

#include "hook/HookLog.h"

#include <stdexcept>

namespace support {

OwnRing::OwnRing(HWND window, bool children, std::uint32_t capacity) : window_(window)
{
    using namespace MessageRecordFormat;
    const std::uint64_t bytes = SectionBytes(capacity);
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
    header_->children = children ? 1 : 0;
    header_->loggerProcess = GetCurrentProcessId();
    header_->startKey = 0x5EED;
    reader_ = MessageLog::RingReader(header_, capacity);
}

OwnRing::~OwnRing()
{
    UnmapViewOfFile(header_);
    CloseHandle(section_);
}

void OwnRing::Attach()
{
    using namespace MessageRecordFormat;
    HANDLE handed = nullptr;
    DuplicateHandle(GetCurrentProcess(), section_, GetCurrentProcess(), &handed, 0, FALSE, DUPLICATE_SAME_ACCESS);
    CWPSTRUCT start{static_cast<LPARAM>(header_->startKey), reinterpret_cast<WPARAM>(handed),
                    RegisterWindowMessageW(kStartMessageName), window_};
    HookLog::Sent(start);
    if (header_->state != kAttached) {
        CloseHandle(handed); // refused: still this side's
        throw std::runtime_error("the hook's code did not take the ring");
    }
}

void OwnRing::Detach()
{
    InterlockedExchange(&header_->state, MessageRecordFormat::kOver);
    HookLog::Sent(CWPSTRUCT{0, 0, WM_NULL, window_});
}

} // namespace support
