#include "core/Outline.h"

#include "core/WindowTree.h"

#include <cstdio>

namespace Outline {

namespace {

bool IsControl(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F;
}

} // namespace

std::string Escape(std::string_view bytes, UINT codePage)
{
    std::string escaped;
    escaped.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size(); ++at) {
        const char c = bytes[at];
        const auto byte = static_cast<unsigned char>(c);
        // A lead byte before a control character is not a character with
        // it: the control character is escaped as any other.
        if (byte >= 0x80 && at + 1 < bytes.size() && IsDBCSLeadByteEx(codePage, byte) &&
            !IsControl(static_cast<unsigned char>(bytes[at + 1]))) {
            escaped += c;
            escaped += bytes[++at];
            continue;
        }
        switch (byte) {
        case '\r':
            escaped += "\\r";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\\':
            escaped += "\\\\";
            break;
        default:
            if (IsControl(byte)) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", byte);
                escaped += hex;
            } else {
                escaped += c;
            }
            break;
        }
    }
    return escaped;
}

std::string NodeLine(int depth, std::string_view text, HWND wnd)
{
    std::string line(static_cast<size_t>(depth > 0 ? depth : 0) * 2, ' ');
    line += Escape(text);
    line += '\t';
    line += WindowTree::HandleText(wnd);
    return line;
}

} // namespace Outline
