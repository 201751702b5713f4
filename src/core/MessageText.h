#pragma once
// A logged message in words: its kind, its name, what the hook decoded
// where its parameters pointed, and what its own parameters say. The log
// window and the dump both show a record through these.

#include "core/MessageRecord.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace MessageText {

using MessageRecord::Record;

// "sent", "posted", "returned".
const char* KindWord(std::uint8_t kind);
// 'S', 'P', 'R'.
char KindLetter(std::uint8_t kind);

// One decoded parameter: a number (written as it stands) or a text (UTF-8).
struct Field {
    std::string key;
    std::string value;
    bool text = false;
};

// Why the result of a returned message is not known, or nullptr when it is
// (or the message was not returned).
const char* ResultNotKnown(const Record& record);

// The result of a returned message as the text lines and the log window
// write it: the number, or "unknown".
std::string ResultText(const Record& record);

// What the hook read where the message's parameters pointed, in a fixed
// order per message. A text cut by the hook is followed by a field
// "<key>Cut" of value "true". A parameter that the hook could not trust is
// one text field, "notDecoded", that says why. Where the hook read nothing,
// what the message's own wParam, lParam and known result say (the key, the
// point and buttons, a command's notification by the control's class...),
// put into words here; empty for the other messages.
std::vector<Field> Decoded(const Record& record);

// The decoded part in words, as the log window and the text lines of the
// dump write it: "key=value" for each field, apart by `separator`, a text
// field's value as `quote` writes it: each presenter chooses only its
// quoting.
std::string DecodedText(const std::vector<Field>& fields, std::string_view separator,
                        std::string (*quote)(std::string_view utf8));

// Names messages by the class of the window they went to, asking each
// window's class once.
class Namer {
public:
    std::string Name(const Record& record);

private:
    std::unordered_map<std::uint64_t, std::wstring> classes_;
};

} // namespace MessageText
