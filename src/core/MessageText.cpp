#include "core/MessageText.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "core/MessageNames.h"
#include "core/MessageWords.h"

#include <cstdio>
#include <iterator>
#include <optional>
#include <string_view>

namespace MessageText {

namespace {

using namespace MessageRecord;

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

namespace {

// The parts of a message that its own numbers carry (wParam, lParam, and
// the result once it is known), for the messages whose parameters point
// at nothing: read here, in the logger, never by the hook.
class Words {
public:
    Words(const Record& record, std::vector<Field>& fields) : record_(record), fields_(fields) { }

    void Put()
    {
        const std::uint64_t w = record_.wParam;
        const auto l = static_cast<std::uint32_t>(record_.lParam);
        const std::uint32_t message = record_.message;
        switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            Text("key", MessageWords::KeyName(static_cast<std::uint32_t>(w)));
            KeyState(l);
            break;
        case WM_CHAR:
        case WM_SYSCHAR:
        case WM_DEADCHAR:
        case WM_SYSDEADCHAR:
            Character(static_cast<std::uint32_t>(w));
            KeyState(l);
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
        case WM_MOUSEHOVER:
            Point("client", l);
            Text("held", MessageWords::MouseKeyBits(Low(w)));
            break;
        case WM_XBUTTONDOWN:
        case WM_XBUTTONUP:
        case WM_XBUTTONDBLCLK:
            Point("client", l);
            Text("held", MessageWords::MouseKeyBits(Low(w)));
            Text("button", MessageWords::ExtraButtonName(High(w)));
            break;
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            Point("screen", l);
            Text("held", MessageWords::MouseKeyBits(Low(w)));
            Number("delta", static_cast<std::int16_t>(High(w)));
            break;
        case WM_NCMOUSEMOVE:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONUP:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONUP:
        case WM_NCRBUTTONDBLCLK:
        case WM_NCMBUTTONDOWN:
        case WM_NCMBUTTONUP:
        case WM_NCMBUTTONDBLCLK:
            Point("screen", l);
            Text("hitTest", MessageWords::HitTestName(static_cast<std::int32_t>(w)));
            break;
        case WM_NCXBUTTONDOWN:
        case WM_NCXBUTTONUP:
        case WM_NCXBUTTONDBLCLK:
            Point("screen", l);
            Text("hitTest", MessageWords::HitTestName(static_cast<std::int16_t>(Low(w))));
            Text("button", MessageWords::ExtraButtonName(High(w)));
            break;
        case WM_NCHITTEST:
            Point("screen", l);
            if (const auto result = Result())
                Text("hitTest", MessageWords::HitTestName(static_cast<std::int32_t>(*result)));
            break;
        case WM_SETCURSOR:
            Handle("cursorWindow", w);
            MouseAt(l);
            break;
        case WM_MOUSEACTIVATE:
            Handle("topLevel", w);
            MouseAt(l);
            if (const auto result = Result())
                Text("activate", MessageWords::MouseActivateName(*result));
            break;
        case WM_GETDLGCODE:
            if (const auto result = Result())
                Text("dialogCode", MessageWords::DialogCodeBits(static_cast<std::uint32_t>(*result)));
            break;
        case WM_COMMAND:
            Command(w);
            break;
        case WM_SIZE:
            Text("kind", MessageWords::SizeKindName(static_cast<std::uint32_t>(w)));
            Number("width", Low(l));
            Number("height", High(l));
            break;
        case WM_MOVE:
            Number("x", static_cast<std::int16_t>(Low(l)));
            Number("y", static_cast<std::int16_t>(High(l)));
            break;
        case WM_ACTIVATE:
            Text("state", MessageWords::ActivateStateName(Low(w)));
            Bool("minimized", High(w) != 0);
            Handle("other", record_.lParam);
            break;
        case WM_ACTIVATEAPP:
            Bool("active", w != 0);
            Number("otherThread", l);
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            Handle("other", w);
            break;
        case WM_SHOWWINDOW:
            Bool("shown", w != 0);
            // 0: by ShowWindow, which has no name of its own.
            if (l)
                Text("reason", MessageWords::ShowReasonName(l));
            break;
        case WM_TIMER:
            fields_.push_back({"id", std::to_string(static_cast<unsigned long long>(w)), false});
            break;
        default:
            break;
        }
    }

private:
    static std::uint32_t Low(std::uint64_t value) { return static_cast<std::uint32_t>(value & 0xFFFF); }
    static std::uint32_t High(std::uint64_t value) { return static_cast<std::uint32_t>((value >> 16) & 0xFFFF); }

    void Number(const char* key, std::int64_t value) { fields_.push_back({key, MessageText::Number(value), false}); }
    void Text(const char* key, std::string value) { fields_.push_back({key, std::move(value), true}); }
    void Bool(const char* key, bool value) { fields_.push_back({key, value ? "true" : "false", false}); }
    // A window handle as the record carries handles: one window, one
    // number, whichever program's it is.
    void Handle(const char* key, std::uint64_t value) { Number(key, static_cast<std::int64_t>(HandleField(value))); }

    // The result, where the record has it and the hook was told it.
    std::optional<std::int64_t> Result() const
    {
        if (record_.kind != kReturned || ResultNotKnown(record_))
            return std::nullopt;
        return record_.result;
    }

    // A point as the message has it: signed, in client or screen
    // coordinates by the message.
    void Point(const char* coordinates, std::uint32_t l)
    {
        Number((std::string(coordinates) + "X").c_str(), static_cast<std::int16_t>(Low(l)));
        Number((std::string(coordinates) + "Y").c_str(), static_cast<std::int16_t>(High(l)));
    }

    // WM_SETCURSOR's and WM_MOUSEACTIVATE's lParam: the hit-test code and
    // the mouse message that brought it (0 while a menu is open).
    void MouseAt(std::uint32_t l)
    {
        Text("hitTest", MessageWords::HitTestName(static_cast<std::int16_t>(Low(l))));
        Text("mouseMessage", MessageNames::MessageName(High(l), std::wstring_view()));
    }

    // A key message's lParam, bit by bit.
    void KeyState(std::uint32_t l)
    {
        Number("repeat", Low(l));
        Number("scanCode", (l >> 16) & 0xFF);
        Bool("extended", (l >> 24) & 1);
        Bool("alt", (l >> 29) & 1);
        Bool("wasDown", (l >> 30) & 1);
        Text("transition", (l >> 31) & 1 ? "release" : "press");
    }

    // The character: one UTF-16 unit (a window of the ANSI form gets a
    // byte of its code page, read here as that unit). A control character,
    // or half of a pair, is given by its code alone.
    void Character(std::uint32_t code)
    {
        if (code >= 0x20 && code != 0x7F && code <= 0xFFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
            const wchar_t unit = static_cast<wchar_t>(code);
            Text("char", base::Utf8(std::wstring_view(&unit, 1)));
        }
        Number("code", code);
    }

    // From a control: its notification by the name its class gives it;
    // else from a menu or an accelerator.
    void Command(std::uint64_t w)
    {
        const std::uint32_t code = High(w);
        if (!record_.lParam) {
            Text("source", code == 0 ? "menu" : code == 1 ? "accelerator" : MessageText::Number(code));
            Number("id", Low(w));
            return;
        }
        wchar_t className[64];
        const int length = GetClassNameW(reinterpret_cast<HWND>(static_cast<UINT_PTR>(record_.lParam)), className,
                                         static_cast<int>(std::size(className)));
        if (const char* name = MessageWords::CommandName(
                code, std::wstring_view(className, length > 0 ? static_cast<size_t>(length) : 0)))
            Text("notification", name);
        Number("code", code);
        Number("id", Low(w));
        Handle("control", record_.lParam);
    }

    const Record& record_;
    std::vector<Field>& fields_;
};

} // namespace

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
    case kNothing:
        Words(record, fields).Put();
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
