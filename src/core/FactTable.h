#pragma once
// A window's facts as they are shown: one table, each fact once, with its
// group, its label (the properties window and the text of --details), its
// member in the JSON of --details and the kind of value it is, which says
// how each presenter writes it. The properties window, --details as text
// and as JSON, and the node tip (a few of the facts, named below) all read
// this table: a new fact is one row of it.

#include "core/WindowFacts.h"

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace FactTable {

enum class Group { General, Rectangles, Styles, Class, Process, Props };
const char* GroupName(Group group);

// What a fact's value is; each presenter writes each kind one way.
enum class Kind {
    Window,    // a window: "$0002005A (131162)" or "(none)"; JSON: its number or null
    Text,      // a text, whole; JSON: a string
    YesNo,     // "Yes"/"No"; JSON: true/false
    Rect,      // "(l,t)-(r,b) w×h"; JSON: [l, t, r, b]
    Size,      // the rectangle's "w×h"; JSON: [w, h]
    Style,     // "$XXXXXXXX NAME | NAME"; JSON: the number, and the names under the key + "Names"
    Number,    // decimal; JSON: a number
    Hex,       // "$XXXXXXXX"; JSON: a number
    Atom,      // "$XXXX (n)"; JSON: a number
    Program,   // a path, or that it cannot be read; JSON: a string or null
    Dpi,       // a number, or that it cannot be told here; JSON: a number or null
    Awareness, // a name, or that it cannot be told here; JSON: a string or null
    MenuName,  // a name, "#id", "(none)", or that it lies in another program; JSON: a string ("" for none) or null
    Props,     // one line each, its name as the label; JSON: [{"name": ..., "value": ...}]
};

// Which windows a fact is told of.
enum class For { All, TopLevel, Child };

// A fact as read from the facts, before a presenter writes it. A presenter
// reads the member that its kind names.
struct Value {
    HWND window = nullptr;              // Window
    const std::wstring* text = nullptr; // Text, Program, MenuName (null: cannot be told)
    bool yes = false;                   // YesNo
    RECT rect{};                        // Rect, Size
    std::uint64_t number = 0;           // Style, Number, Hex, Atom, Dpi
    bool known = true;                  // Dpi, Awareness: false when the system cannot tell
    WindowFacts::DpiAwareness awareness = WindowFacts::DpiAwareness::Unknown;
    const std::vector<std::string>* names = nullptr;             // Style
    const std::vector<WindowFacts::WindowProp>* props = nullptr; // Props
};

// A row of the table, written with the names of its fields; a field left
// out has the default below.
struct Fact {
    Group group = Group::General;
    const wchar_t* label = L""; // empty for Props: each prop's name is its label
    const char* jsonKey = "";
    Kind kind = Kind::Text;
    For applies = For::All;
    // The JSON node has it as a member of its own (the handle, the text and
    // the class name), not under "details".
    bool onNode = false;
    Value (*read)(const WindowFacts::Facts& facts) = nullptr;
};

// Every fact, in the order the properties window shows them.
std::span<const Fact> Table();
// The facts that the JSON of --details writes under "details" (those not
// on the node), in the order of its members.
std::span<const Fact* const> DetailFacts();
bool Applies(const Fact& fact, const WindowFacts::Facts& facts);
// The fact whose JSON key is `jsonKey`; null for none.
const Fact* FindFact(std::string_view jsonKey);

// A value as the lines write it (Props excepted: one line each).
std::wstring Written(Kind kind, const Value& value);
std::wstring Written(const Fact& fact, const WindowFacts::Facts& facts);

// The JSON and the labels' names of an awareness: "unaware", "system",
// "per-monitor", "per-monitor-v2", "unaware-gdi-scaled"; empty for Unknown.
const char* DpiAwarenessName(WindowFacts::DpiAwareness awareness);

// The facts as lines, in groups, as the properties window and the text
// dump show them: a label and a value, whole (a window text keeps its line
// ends; each presenter shows them its own way). A window prop's label is
// its name. A window that is gone: its handle, and a line that says so.
struct Line {
    Group group;
    std::wstring label;
    std::wstring value;
};
std::vector<Line> Lines(const WindowFacts::Facts& facts);

// A fact that a node's tip tells, in the tip's own words: the fact of the
// table by its JSON key, the words before its value, and whether it goes on
// the line before (after a space) instead of a line of its own. A text is
// told in quotes, control characters escaped, cut at 100 characters with an
// ellipsis; a window by its hexadecimal handle; a program by its file name
// (nothing when it cannot be read); the rest as the lines write them.
struct TipFact {
    const char* jsonKey;
    const wchar_t* before = L"";
    bool sameLine = false;
};

// The facts that a node's tip tells, in its order (CR LF between lines):
//   "text"
//   HANDLE $xxxxxxxx
//   (left,top)-(right,bottom) width×height
//   process <id> <image file name>
//   thread <id>
inline constexpr TipFact kTipFacts[] = {
    {.jsonKey = "windowText"},
    {.jsonKey = "handle", .before = L"HANDLE "},
    {.jsonKey = "rect"},
    {.jsonKey = "processId", .before = L"process "},
    {.jsonKey = "processImage", .sameLine = true},
    {.jsonKey = "threadId", .before = L"thread "},
};

// A node's tip: the facts of `told` (the tip's list unless a shorter one is
// given). For a window that no longer exists, its handle and a line that
// says so.
std::wstring Tip(const WindowFacts::Facts& facts, std::span<const TipFact> told = kTipFacts);
std::wstring Tip(HWND wnd);

// What the tip beside the crosshair tells of the window under it: its class
// name, then the first three facts of the tip's list (text, handle,
// rectangle), and nothing else is asked of the window.
std::wstring Brief(HWND wnd);

} // namespace FactTable
