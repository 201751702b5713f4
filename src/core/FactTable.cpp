#include "core/FactTable.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "core/Outline.h"
#include "core/StyleNames.h"
#include "core/Texts.h"
#include "core/WindowTree.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace FactTable {

// The facts as gathered, which the table presents.
using WindowFacts::DpiAwareness;
using WindowFacts::Facts;
using WindowFacts::WindowProp;

const char* DpiAwarenessName(DpiAwareness awareness)
{
    switch (awareness) {
    case DpiAwareness::Unaware:
        return "unaware";
    case DpiAwareness::System:
        return "system";
    case DpiAwareness::PerMonitor:
        return "per-monitor";
    case DpiAwareness::PerMonitorV2:
        return "per-monitor-v2";
    case DpiAwareness::UnawareGdiScaled:
        return "unaware-gdi-scaled";
    case DpiAwareness::Unknown:
        break;
    }
    return "";
}

const char* GroupName(Group group)
{
    switch (group) {
    case Group::General:
        return "General";
    case Group::Rectangles:
        return "Rectangles";
    case Group::Styles:
        return "Styles";
    case Group::Class:
        return "Class";
    case Group::Process:
        return "Process";
    case Group::Props:
        return "Properties";
    }
    return "";
}

namespace {

std::wstring Number(long long value)
{
    return std::to_wstring(value);
}

std::wstring Own(std::string_view text)
{
    return base::ToWide(base::OwnText(text));
}

// The program's own ASCII texts: handles, numbers and style names.
std::wstring Ascii(std::string_view text)
{
    return base::WidenAscii(text);
}

std::wstring Hex(std::uint64_t value)
{
    return Ascii(base::DollarHex(value));
}

std::wstring Window(HWND wnd)
{
    return wnd ? Ascii(WindowTree::HandleText(wnd)) : Own(texts::NoWindow);
}

std::wstring YesNo(bool value)
{
    return Own(value ? texts::Yes : texts::No);
}

std::wstring Size(long width, long height)
{
    return Number(width) + Own(texts::TipTimes) + Number(height);
}

std::wstring Rect(const RECT& r)
{
    return L"(" + Number(r.left) + L"," + Number(r.top) + L")-(" + Number(r.right) + L"," + Number(r.bottom) + L") " +
           Size(r.right - r.left, r.bottom - r.top);
}

std::wstring Styles(DWORD value, const std::vector<std::string>& names)
{
    return names.empty() ? Hex(value) : Hex(value) + L" " + Ascii(StyleNames::Join(names));
}

// The "HANDLE" row's hexadecimal part.
std::wstring HandleHex(HWND wnd)
{
    const std::string text = WindowTree::HandleText(wnd);
    return Ascii(text.substr(0, text.find(' ')));
}

constexpr size_t kTipTextChars = 100;

// The table's values.
Value WindowOf(HWND wnd)
{
    Value value;
    value.window = wnd;
    return value;
}

Value YesOf(bool yes)
{
    Value value;
    value.yes = yes;
    return value;
}

Value RectOf(const RECT& rect)
{
    Value value;
    value.rect = rect;
    return value;
}

Value NumberOf(std::uint64_t number)
{
    Value value;
    value.number = number;
    return value;
}

Value StyleOf(DWORD style, const std::vector<std::string>& names)
{
    Value value;
    value.number = style;
    value.names = &names;
    return value;
}

Value TextOf(const std::wstring* text)
{
    Value value;
    value.text = text;
    return value;
}

using G = Group;
using K = Kind;

constexpr Fact kFacts[] = {
    {.group = G::General,
     .label = L"Handle",
     .jsonKey = "handle",
     .kind = K::Window,
     .onNode = true,
     .read = [](const Facts& f) { return WindowOf(f.window); }},
    {.group = G::General,
     .label = L"Text",
     .jsonKey = "windowText",
     .kind = K::Text,
     .onNode = true,
     .read = [](const Facts& f) { return TextOf(&f.text); }},
    {.group = G::General,
     .label = L"Class",
     .jsonKey = "className",
     .kind = K::Text,
     .onNode = true,
     .read = [](const Facts& f) { return TextOf(&f.className); }},
    {.group = G::General,
     .label = L"Visible",
     .jsonKey = "visible",
     .kind = K::YesNo,
     .read = [](const Facts& f) { return YesOf(f.visible); }},
    {.group = G::General,
     .label = L"Enabled",
     .jsonKey = "enabled",
     .kind = K::YesNo,
     .read = [](const Facts& f) { return YesOf(f.enabled); }},
    {.group = G::General,
     .label = L"Minimized",
     .jsonKey = "minimized",
     .kind = K::YesNo,
     .read = [](const Facts& f) { return YesOf(f.minimized); }},
    {.group = G::General,
     .label = L"Maximized",
     .jsonKey = "maximized",
     .kind = K::YesNo,
     .read = [](const Facts& f) { return YesOf(f.maximized); }},
    {.group = G::General,
     .label = L"Unicode",
     .jsonKey = "unicode",
     .kind = K::YesNo,
     .read = [](const Facts& f) { return YesOf(f.unicode); }},
    {.group = G::General,
     .label = L"Topmost",
     .jsonKey = "topmost",
     .kind = K::YesNo,
     .read = [](const Facts& f) { return YesOf(f.topmost); }},
    {.group = G::General,
     .label = L"Parent",
     .jsonKey = "parent",
     .kind = K::Window,
     .read = [](const Facts& f) { return WindowOf(f.parent); }},
    {.group = G::General,
     .label = L"Owner",
     .jsonKey = "owner",
     .kind = K::Window,
     .read = [](const Facts& f) { return WindowOf(f.owner); }},
    {.group = G::General,
     .label = L"Root",
     .jsonKey = "root",
     .kind = K::Window,
     .read = [](const Facts& f) { return WindowOf(f.root); }},
    {.group = G::General,
     .label = L"Root owner",
     .jsonKey = "rootOwner",
     .kind = K::Window,
     .read = [](const Facts& f) { return WindowOf(f.rootOwner); }},
    {.group = G::General,
     .label = L"Previous",
     .jsonKey = "previous",
     .kind = K::Window,
     .read = [](const Facts& f) { return WindowOf(f.previous); }},
    {.group = G::General,
     .label = L"Next",
     .jsonKey = "next",
     .kind = K::Window,
     .read = [](const Facts& f) { return WindowOf(f.next); }},
    {.group = G::General,
     .label = L"First child",
     .jsonKey = "firstChild",
     .kind = K::Window,
     .read = [](const Facts& f) { return WindowOf(f.firstChild); }},
    {.group = G::General,
     .label = L"Menu",
     .jsonKey = "menu",
     .kind = K::Hex,
     .applies = For::TopLevel,
     .read = [](const Facts& f) { return NumberOf(reinterpret_cast<std::uintptr_t>(f.menu)); }},

    {.group = G::Rectangles,
     .label = L"Window",
     .jsonKey = "rect",
     .kind = K::Rect,
     .read = [](const Facts& f) { return RectOf(f.rect); }},
    {.group = G::Rectangles,
     .label = L"Client",
     .jsonKey = "clientRect",
     .kind = K::Rect,
     .read = [](const Facts& f) { return RectOf(f.clientRect); }},
    {.group = G::Rectangles,
     .label = L"Client size",
     .jsonKey = "clientSize",
     .kind = K::Size,
     .read = [](const Facts& f) { return RectOf(f.clientRect); }},
    {.group = G::Rectangles,
     .label = L"In parent",
     .jsonKey = "rectInParent",
     .kind = K::Rect,
     .applies = For::Child,
     .read = [](const Facts& f) { return RectOf(f.rectInParent); }},

    {.group = G::Styles,
     .label = L"Style",
     .jsonKey = "style",
     .kind = K::Style,
     .read = [](const Facts& f) { return StyleOf(f.style, f.styleNames); }},
    {.group = G::Styles,
     .label = L"Extended style",
     .jsonKey = "exStyle",
     .kind = K::Style,
     .read = [](const Facts& f) { return StyleOf(f.exStyle, f.exStyleNames); }},
    {.group = G::Styles,
     .label = L"Class style",
     .jsonKey = "classStyle",
     .kind = K::Style,
     .read = [](const Facts& f) { return StyleOf(f.classStyle, f.classStyleNames); }},

    {.group = G::Class,
     .label = L"Atom",
     .jsonKey = "classAtom",
     .kind = K::Atom,
     .read = [](const Facts& f) { return NumberOf(f.classAtom); }},
    {.group = G::Class,
     .label = L"Menu name",
     .jsonKey = "menuName",
     .kind = K::MenuName,
     .read = [](const Facts& f) { return TextOf(f.menuName ? &*f.menuName : nullptr); }},
    {.group = G::Class,
     .label = L"Icon",
     .jsonKey = "icon",
     .kind = K::Hex,
     .read = [](const Facts& f) { return NumberOf(f.icon); }},
    {.group = G::Class,
     .label = L"Small icon",
     .jsonKey = "smallIcon",
     .kind = K::Hex,
     .read = [](const Facts& f) { return NumberOf(f.smallIcon); }},
    {.group = G::Class,
     .label = L"Cursor",
     .jsonKey = "cursor",
     .kind = K::Hex,
     .read = [](const Facts& f) { return NumberOf(f.cursor); }},

    {.group = G::Process,
     .label = L"Process id",
     .jsonKey = "processId",
     .kind = K::Number,
     .read = [](const Facts& f) { return NumberOf(f.processId); }},
    {.group = G::Process,
     .label = L"Program",
     .jsonKey = "processImage",
     .kind = K::Program,
     .read = [](const Facts& f) { return TextOf(f.processImage ? &*f.processImage : nullptr); }},
    {.group = G::Process,
     .label = L"Thread id",
     .jsonKey = "threadId",
     .kind = K::Number,
     .read = [](const Facts& f) { return NumberOf(f.threadId); }},
    {.group = G::Process,
     .label = L"DPI",
     .jsonKey = "dpi",
     .kind = K::Dpi,
     .read =
         [](const Facts& f) {
             Value value = NumberOf(f.dpi.value_or(0));
             value.known = f.dpi.has_value();
             return value;
         }},
    {.group = G::Process,
     .label = L"DPI awareness",
     .jsonKey = "dpiAwareness",
     .kind = K::Awareness,
     .read =
         [](const Facts& f) {
             Value value;
             value.awareness = f.dpiAwareness;
             value.known = f.dpiAwareness != DpiAwareness::Unknown;
             return value;
         }},

    {.group = G::Props,
     .label = L"",
     .jsonKey = "properties",
     .kind = K::Props,
     .read =
         [](const Facts& f) {
             Value value;
             value.props = &f.props;
             return value;
         }},
};

// The members of "details" in the order they are written, by JSON key: not
// the order of the table, which is the properties window's. The first
// members keep the order they were first written in; those added later
// stand beside their kin (the client size after the client rectangle).
// Every fact of the table that is not on the node is here once.
constexpr std::string_view kDetailsOrder[] = {
    "rect",      "clientRect",   "clientSize", "rectInParent", "visible",    "enabled",   "minimized", "maximized",
    "unicode",   "topmost",      "style",      "exStyle",      "classStyle", "parent",    "owner",     "root",
    "rootOwner", "previous",     "next",       "firstChild",   "menu",       "processId", "threadId",  "processImage",
    "dpi",       "dpiAwareness", "properties", "classAtom",    "menuName",   "icon",      "smallIcon", "cursor",
};

constexpr const Fact* Find(std::string_view jsonKey)
{
    for (const Fact& fact : kFacts)
        if (jsonKey == fact.jsonKey)
            return &fact;
    return nullptr;
}

constexpr auto kDetailFacts = [] {
    std::array<const Fact*, std::size(kDetailsOrder)> facts{};
    for (size_t i = 0; i < facts.size(); ++i)
        facts[i] = Find(kDetailsOrder[i]);
    return facts;
}();

// Each key of the order names a fact of the table that is not on the node,
// and each such fact is named once.
constexpr bool DetailsOrderIsWhole()
{
    size_t detailFacts = 0;
    for (const Fact& fact : kFacts)
        if (!fact.onNode)
            ++detailFacts;
    if (detailFacts != kDetailFacts.size())
        return false;
    for (size_t i = 0; i < kDetailFacts.size(); ++i) {
        if (!kDetailFacts[i] || kDetailFacts[i]->onNode)
            return false;
        for (size_t j = 0; j < i; ++j)
            if (kDetailFacts[j] == kDetailFacts[i])
                return false;
    }
    return true;
}
static_assert(DetailsOrderIsWhole(), "kDetailsOrder names each fact of \"details\" once, and nothing else");

} // namespace

std::span<const Fact* const> DetailFacts()
{
    return kDetailFacts;
}

std::wstring Written(Kind kind, const Value& value)
{
    switch (kind) {
    case Kind::Window:
        return Window(value.window);
    case Kind::Text:
        return value.text ? *value.text : std::wstring();
    case Kind::YesNo:
        return YesNo(value.yes);
    case Kind::Rect:
        return Rect(value.rect);
    case Kind::Size:
        return Size(value.rect.right - value.rect.left, value.rect.bottom - value.rect.top);
    case Kind::Style:
        return Styles(static_cast<DWORD>(value.number), *value.names);
    case Kind::Number:
        return Number(static_cast<long long>(value.number));
    case Kind::Hex:
        return Hex(value.number);
    case Kind::Atom: {
        char atom[32];
        std::snprintf(atom, sizeof atom, "$%.4X (%u)", static_cast<unsigned>(value.number),
                      static_cast<unsigned>(value.number));
        return Ascii(atom);
    }
    case Kind::Program:
        return value.text ? *value.text : Own(texts::NotReadable);
    case Kind::Dpi:
        return value.known ? Number(static_cast<long long>(value.number)) : Own(texts::NotKnownHere);
    case Kind::Awareness:
        return value.known ? Ascii(DpiAwarenessName(value.awareness)) : Own(texts::NotKnownHere);
    case Kind::MenuName:
        return !value.text ? Own(texts::InAnotherProcess) : value.text->empty() ? Own(texts::NoWindow) : *value.text;
    case Kind::Props:
        break;
    }
    return {};
}

std::wstring Written(const Fact& fact, const Facts& facts)
{
    return Written(fact.kind, fact.read(facts));
}

const Fact* FindFact(std::string_view jsonKey)
{
    return Find(jsonKey);
}

std::span<const Fact> Table()
{
    return kFacts;
}

bool Applies(const Fact& fact, const Facts& facts)
{
    switch (fact.applies) {
    case For::TopLevel:
        return !facts.child;
    case For::Child:
        return facts.child;
    case For::All:
        break;
    }
    return true;
}

std::vector<Line> Lines(const Facts& facts)
{
    std::vector<Line> lines;
    if (!facts.exists) {
        lines.push_back({Group::General, L"Handle", Window(facts.window)});
        lines.push_back({Group::General, L"Window", Own(texts::TipWindowGone)});
        return lines;
    }
    for (const Fact& fact : kFacts) {
        if (!Applies(fact, facts))
            continue;
        const Value value = fact.read(facts);
        if (fact.kind == Kind::Props) {
            for (const WindowProp& prop : *value.props)
                lines.push_back({fact.group, prop.name, Hex(prop.value)});
            continue;
        }
        lines.push_back({fact.group, fact.label, Written(fact.kind, value)});
    }
    return lines;
}

std::wstring Tip(HWND wnd)
{
    // One tip is one step: its one text read waits once at most.
    WindowText::WaitScope scope;
    return Tip(WindowFacts::Gather(wnd));
}

namespace {

// The crosshair's tip tells the first three of the tip's facts: the text,
// the handle and the rectangle (what GatherBrief reads).
constexpr size_t kBriefFacts = 3;

// A fact's value in the tip's words; empty: not told.
std::wstring TipValue(const Fact& fact, const Facts& facts)
{
    const Value value = fact.read(facts);
    switch (fact.kind) {
    case Kind::Text: {
        std::wstring text = Outline::Escape(value.text ? *value.text : std::wstring());
        if (text.size() > kTipTextChars) {
            // Not between the two halves of a character.
            const bool pairCut = text[kTipTextChars - 1] >= 0xD800 && text[kTipTextChars - 1] <= 0xDBFF;
            text.resize(pairCut ? kTipTextChars - 1 : kTipTextChars);
            text += Own(texts::TipEllipsis);
        }
        return L"\"" + text + L"\"";
    }
    case Kind::Window:
        return HandleHex(value.window);
    case Kind::Program:
        return WindowFacts::FileName(value.text ? std::optional<std::wstring>(*value.text) : std::nullopt);
    default:
        return Written(fact.kind, value);
    }
}

} // namespace

std::wstring Tip(const Facts& facts, std::span<const TipFact> told)
{
    if (!facts.exists)
        return L"HANDLE " + HandleHex(facts.window) + L"\r\n" + Own(texts::TipWindowGone);

    std::wstring tip;
    for (const TipFact& fact : told) {
        const Fact* found = FindFact(fact.jsonKey);
        if (!found)
            continue;
        const std::wstring value = TipValue(*found, facts);
        if (value.empty())
            continue;
        if (!tip.empty())
            tip += fact.sameLine ? L" " : L"\r\n";
        tip += fact.before + value;
    }
    return tip;
}

std::wstring Brief(HWND wnd)
{
    // Asked for each window the pointer crosses: only what the tip tells.
    WindowText::WaitScope scope;
    const Facts facts = WindowFacts::GatherBrief(wnd);
    if (!facts.exists)
        return L"\r\n" + Tip(facts);
    return facts.className + L"\r\n" + Tip(facts, std::span(kTipFacts).first(kBriefFacts));
}

} // namespace FactTable
