#include "core/Outline.h"

#include "core/WindowTree.h"

#include <cwchar>
#include <cwctype>

namespace Outline {

namespace {

bool IsControl(wchar_t c)
{
    return c < 0x20 || c == 0x7F;
}

bool IsHexDigit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f');
}

void AppendHex(std::wstring& escaped, wchar_t c)
{
    wchar_t hex[5];
    std::swprintf(hex, 5, L"\\x%02X", static_cast<unsigned>(c));
    escaped += hex;
}

} // namespace

std::wstring Escape(std::wstring_view text)
{
    std::wstring escaped;
    escaped.reserve(text.size());
    bool afterHex = false; // the last thing written was a \xHH escape
    for (const wchar_t c : text) {
        switch (c) {
        case L'\r':
            escaped += L"\\r";
            break;
        case L'\n':
            escaped += L"\\n";
            break;
        case L'\t':
            escaped += L"\\t";
            break;
        case L'\\':
            escaped += L"\\\\";
            break;
        default:
            if (IsControl(c) || (afterHex && IsHexDigit(c))) {
                AppendHex(escaped, c);
                afterHex = true;
                continue;
            }
            escaped += c;
            break;
        }
        afterHex = false;
    }
    return escaped;
}

std::wstring EscapeControls(std::wstring_view text)
{
    std::wstring escaped;
    escaped.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        // A run of control characters at once, with the hex digit after it,
        // if any, so that Escape writes that digit as \xHH too, as it does in
        // a whole text (never \x01F).
        size_t end = at;
        while (end < text.size() && (text[end] < 0x20 || text[end] == 0x7F))
            ++end;
        if (end > at) {
            if (end < text.size() && std::iswxdigit(text[end]) && text[end] < 0x80)
                ++end;
            escaped += Escape(text.substr(at, end - at));
            at = end;
            continue;
        }
        escaped += text[at++];
    }
    return escaped;
}

std::wstring NodeLine(int depth, std::wstring_view text, HWND wnd)
{
    std::wstring line(static_cast<size_t>(depth > 0 ? depth : 0) * 2, L' ');
    line += Escape(text);
    line += L'\t';
    const std::string handle = WindowTree::HandleText(wnd);
    line.append(handle.begin(), handle.end());
    return line;
}

} // namespace Outline
