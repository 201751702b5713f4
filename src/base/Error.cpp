#include "base/Error.h"

#include "base/Text.h"

namespace base {

namespace {

std::wstring Compose(std::string_view operation, DWORD code)
{
    const std::wstring text = SystemErrorText(code);
    std::wstring message = ToWide(operation);
    if (!message.empty())
        message += L": ";
    return message + text;
}

} // namespace

Error::Error(std::string_view operation, DWORD code)
    : std::runtime_error(FromWide(Compose(operation, code), CP_UTF8)), code_(code), message_(Compose(operation, code))
{
}

Error::Error(std::string_view message) : std::runtime_error(std::string(message)), message_(ToWide(message)) { }

std::wstring SystemErrorText(DWORD code)
{
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer ? buffer : L"", length);
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    // A code the system has no text for is still a reason, never an empty one.
    if (text.empty())
        text = L"System error " + std::to_wstring(code) + L".";
    return text;
}

void RaiseLastError(std::string_view operation)
{
    throw Error(operation, GetLastError());
}

} // namespace base
