#include "Outline.h"

#include "WindowTree.h"

#include <cstdio>

namespace Outline {

std::string Escape(std::string_view bytes)
{
    std::string escaped;
    escaped.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const auto byte = static_cast<unsigned char>(c);
        // A double-byte character passes whole: its second byte may look like
        // a backslash (0x5C in code page 932).
        if (IsDBCSLeadByte(byte) && i + 1 < bytes.size()) {
            escaped += c;
            escaped += bytes[++i];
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
            if (byte < 0x20 || byte == 0x7F) {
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
