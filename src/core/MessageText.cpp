#include "core/MessageText.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "core/MessageNames.h"

#include <cstdio>
#include <string_view>

namespace MessageText {

namespace {

using namespace MessageRecordFormat;

std::string Number(std::int64_t value)
{
    return std::to_string(static_cast<long long>(value));
}

std::string Utf8(const char16_t* units, std::uint8_t count)
{
    return base::Utf8(std::wstring_view(reinterpret_cast<const wchar_t*>(units), count));
}

} // namespace

const char* KindWord(std::uint8_t kind)
{
    switch (kind) {
    case kSent:
        return "sent";
    case kPosted:
        return "posted";
    case kReturned:
        return "returned";
    default:
        return "?";
    }
}

const char* ResultNotKnown(const Record& record)
{
    return record.kind == kReturned && (record.flags & kResultNotKnown)
               ? "sent from another thread: the system did not hand the hook its result"
               : nullptr;
}

std::string ResultText(const Record& record)
{
    return ResultNotKnown(record) ? "unknown" : std::to_string(static_cast<long long>(record.result));
}

char KindLetter(std::uint8_t kind)
{
    switch (kind) {
    case kSent:
        return 'S';
    case kPosted:
        return 'P';
    case kReturned:
        return 'R';
    default:
        return '?';
    }
}

std::vector<Field> Decoded(const Record& record)
{
    std::vector<Field> fields;
    const auto number = [&](const char* key, std::int64_t value) { fields.push_back({key, Number(value), false}); };
    const auto hex = [&](const char* key, std::int64_t value) {
        fields.push_back({key, base::HexNumber(static_cast<std::uint32_t>(value)), true});
    };
    const auto text = [&](const char* key, const char16_t* units, std::uint8_t count, bool cut) {
        fields.push_back({key, Utf8(units, count), true});
        if (cut)
            fields.push_back({std::string(key) + "Cut", "true", false});
    };
    const std::int64_t* v = record.values;
    switch (record.decoded) {
    case kText:
        text("text", record.text, record.textUnits, record.flags & kTextCut);
        break;
    case kCreate:
        number("x", v[0]);
        number("y", v[1]);
        number("cx", v[2]);
        number("cy", v[3]);
        hex("style", v[4]);
        hex("exStyle", v[5]);
        text("text", record.text, record.textUnits, record.flags & kTextCut);
        if (record.flags & kClassAtom)
            number("classAtom", v[6]);
        else
            text("className", record.className, record.classUnits, record.flags & kClassCut);
        break;
    case kWindowPos:
        number("insertAfter", v[0]);
        number("x", v[1]);
        number("y", v[2]);
        number("cx", v[3]);
        number("cy", v[4]);
        hex("flags", v[5]);
        break;
    case kNotify:
        number("from", v[0]);
        number("id", v[1]);
        number("code", static_cast<std::int32_t>(v[2]));
        fields.push_back({"codeName", MessageNames::NotificationName(static_cast<UINT>(v[2])), true});
        break;
    case kMinMaxInfo: {
        const char* keys[8] = {"maxSizeX",      "maxSizeY",      "maxPositionX",  "maxPositionY",
                               "minTrackSizeX", "minTrackSizeY", "maxTrackSizeX", "maxTrackSizeY"};
        for (int i = 0; i < 8; ++i)
            number(keys[i], v[i]);
        break;
    }
    case kRect:
        number("left", v[0]);
        number("top", v[1]);
        number("right", v[2]);
        number("bottom", v[3]);
        break;
    case kNotRead:
        // Said, so that a message whose parameter was left alone is not
        // taken for one that points at nothing.
        fields.push_back({"notDecoded",
                          v[0] == kForeignPointer ? "sent from another thread: its pointer is not readable here"
                          : v[0] == kUnknownForm  ? "the text's form (ANSI or UTF-16) is not known here"
                                                  : "the pointer is not readable in the program",
                          true});
        break;
    default:
        break;
    }
    return fields;
}

std::string DecodedText(const std::vector<Field>& fields, std::string_view separator,
                        std::string (*quote)(std::string_view utf8))
{
    std::string all;
    for (const Field& field : fields) {
        if (!all.empty())
            all += separator;
        all += field.key + "=" + (field.text ? quote(field.value) : field.value);
    }
    return all;
}

std::string Namer::Name(const Record& record)
{
    auto found = classes_.find(record.window);
    if (found == classes_.end()) {
        wchar_t name[256];
        const int length = GetClassNameW(reinterpret_cast<HWND>(static_cast<UINT_PTR>(record.window)), name, 256);
        found = classes_.emplace(record.window, std::wstring(name, length > 0 ? static_cast<size_t>(length) : 0)).first;
    }
    return MessageNames::MessageName(record.message, found->second);
}

} // namespace MessageText
