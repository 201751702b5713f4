#include "core/FactTable.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "core/Outline.h"
#include "core/StyleNames.h"
#include "core/Texts.h"
#include "core/WindowTree.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace WindowFacts {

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

// The table. A fact's place in "details" (jsonPlace) keeps the order in
// which the first members were written; those added later stand between.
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

const Fact kFacts[] = {
    // group       label             JSON key           kind          told of   on node place read
    {G::General, L"Handle", "handle", K::Window, For::All, true, 0, [](const Facts& f) { return WindowOf(f.window); }},
    {G::General, L"Text", "windowText", K::Text, For::All, true, 0, [](const Facts& f) { return TextOf(&f.text); }},
    {G::General, L"Class", "className", K::Text, For::All, true, 0, [](const Facts& f) { return TextOf(&f.className); }},
    {G::General, L"Visible", "visible", K::YesNo, For::All, false, 30, [](const Facts& f) { return YesOf(f.visible); }},
    {G::General, L"Enabled", "enabled", K::YesNo, For::All, false, 40, [](const Facts& f) { return YesOf(f.enabled); }},
    {G::General, L"Minimized", "minimized", K::YesNo, For::All, false, 50, [](const Facts& f) { return YesOf(f.minimized); }},
    {G::General, L"Maximized", "maximized", K::YesNo, For::All, false, 60, [](const Facts& f) { return YesOf(f.maximized); }},
    {G::General, L"Unicode", "unicode", K::YesNo, For::All, false, 70, [](const Facts& f) { return YesOf(f.unicode); }},
    {G::General, L"Topmost", "topmost", K::YesNo, For::All, false, 80, [](const Facts& f) { return YesOf(f.topmost); }},
    {G::General, L"Parent", "parent", K::Window, For::All, false, 120, [](const Facts& f) { return WindowOf(f.parent); }},
    {G::General, L"Owner", "owner", K::Window, For::All, false, 130, [](const Facts& f) { return WindowOf(f.owner); }},
    {G::General, L"Root", "root", K::Window, For::All, false, 135, [](const Facts& f) { return WindowOf(f.root); }},
    {G::General, L"Root owner", "rootOwner", K::Window, For::All, false, 140, [](const Facts& f) { return WindowOf(f.rootOwner); }},
    {G::General, L"Previous", "previous", K::Window, For::All, false, 141, [](const Facts& f) { return WindowOf(f.previous); }},
    {G::General, L"Next", "next", K::Window, For::All, false, 142, [](const Facts& f) { return WindowOf(f.next); }},
    {G::General, L"First child", "firstChild", K::Window, For::All, false, 143, [](const Facts& f) { return WindowOf(f.firstChild); }},
    {G::General, L"Menu", "menu", K::Hex, For::TopLevel, false, 144,
     [](const Facts& f) { return NumberOf(reinterpret_cast<std::uintptr_t>(f.menu)); }},

    {G::Rectangles, L"Window", "rect", K::Rect, For::All, false, 10, [](const Facts& f) { return RectOf(f.rect); }},
    {G::Rectangles, L"Client", "clientRect", K::Rect, For::All, false, 20, [](const Facts& f) { return RectOf(f.clientRect); }},
    {G::Rectangles, L"Client size", "clientSize", K::Size, For::All, false, 21, [](const Facts& f) { return RectOf(f.clientRect); }},
    {G::Rectangles, L"In parent", "rectInParent", K::Rect, For::Child, false, 22, [](const Facts& f) { return RectOf(f.rectInParent); }},

    {G::Styles, L"Style", "style", K::Style, For::All, false, 90, [](const Facts& f) { return StyleOf(f.style, f.styleNames); }},
    {G::Styles, L"Extended style", "exStyle", K::Style, For::All, false, 100,
     [](const Facts& f) { return StyleOf(f.exStyle, f.exStyleNames); }},
    {G::Styles, L"Class style", "classStyle", K::Style, For::All, false, 110,
     [](const Facts& f) { return StyleOf(f.classStyle, f.classStyleNames); }},

    {G::Class, L"Atom", "classAtom", K::Atom, For::All, false, 210, [](const Facts& f) { return NumberOf(f.classAtom); }},
    {G::Class, L"Menu name", "menuName", K::MenuName, For::All, false, 220,
     [](const Facts& f) { return TextOf(f.menuName ? &*f.menuName : nullptr); }},
    {G::Class, L"Icon", "icon", K::Hex, For::All, false, 230, [](const Facts& f) { return NumberOf(f.icon); }},
    {G::Class, L"Small icon", "smallIcon", K::Hex, For::All, false, 240, [](const Facts& f) { return NumberOf(f.smallIcon); }},
    {G::Class, L"Cursor", "cursor", K::Hex, For::All, false, 250, [](const Facts& f) { return NumberOf(f.cursor); }},

    {G::Process, L"Process id", "processId", K::Number, For::All, false, 150, [](const Facts& f) { return NumberOf(f.processId); }},
    {G::Process, L"Program", "processImage", K::Program, For::All, false, 170,
     [](const Facts& f) { return TextOf(f.processImage ? &*f.processImage : nullptr); }},
    {G::Process, L"Thread id", "threadId", K::Number, For::All, false, 160, [](const Facts& f) { return NumberOf(f.threadId); }},
    {G::Process, L"DPI", "dpi", K::Dpi, For::All, false, 180,
     [](const Facts& f) {
         Value value = NumberOf(f.dpi.value_or(0));
         value.known = f.dpi.has_value();
         return value;
     }},
    {G::Process, L"DPI awareness", "dpiAwareness", K::Awareness, For::All, false, 190,
     [](const Facts& f) {
         Value value;
         value.awareness = f.dpiAwareness;
         value.known = f.dpiAwareness != DpiAwareness::Unknown;
         return value;
     }},

    {G::Props, L"", "properties", K::Props, For::All, false, 200,
     [](const Facts& f) {
         Value value;
         value.props = &f.props;
         return value;
     }},
};

} // namespace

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
    for (const Fact& fact : kFacts)
        if (jsonKey == fact.jsonKey)
            return &fact;
    return nullptr;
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
    WindowTree::WaitScope scope;
    return Tip(Gather(wnd));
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
        return FileName(value.text ? std::optional<std::wstring>(*value.text) : std::nullopt);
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
    WindowTree::WaitScope scope;
    const Facts facts = GatherBrief(wnd);
    if (!facts.exists)
        return L"\r\n" + Tip(facts);
    return facts.className + L"\r\n" + Tip(facts, std::span(kTipFacts).first(kBriefFacts));
}

} // namespace WindowFacts
