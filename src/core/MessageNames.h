#pragma once
// Messages and WM_NOTIFY codes by name. The names are data, in
// MessageNames.cpp, in one table per family.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace MessageNames {

// The name of `message` as a window of class `className` receives it: a
// system message (WM_...), a standard control's message when the class is
// one of those controls (EM_, BM_, LVM_...), a registered message by the
// name it was registered with, "WM_USER+n" and "WM_APP+n" for the rest of
// those ranges, else the number in hexadecimal ("0x1234").
std::string MessageName(UINT message, std::wstring_view className);

// The name of a WM_NOTIFY code (NM_CLICK, LVN_ITEMCHANGED...), or the code
// as a signed decimal number when it has none.
std::string NotificationName(UINT code);

// The groups that a log keeps or leaves out messages by. Each message is in
// one group: a system message in the group of its table beside the names
// (the messages of no group there are in Other), a control's message and
// its notifications (WM_NOTIFY by code, WM_COMMAND by the class of the
// control that sends it) in the group of the control's class, and the rest
// by range: WM_USER, WM_APP, registered.
enum class Group : unsigned char {
    Mouse,
    Keyboard,
    NonClient,
    Paint,
    Focus,
    Size,
    Creation,
    Menu,
    Scroll,
    Timer,
    Clipboard,
    Dde,
    Ime,
    Dialog,
    Edit,
    Button,
    Static,
    ListBox,
    ComboBox,
    ScrollBar,
    ListView,
    TreeView,
    Header,
    Tab,
    Toolbar,
    StatusBar,
    Progress,
    Trackbar,
    UpDown,
    User,
    App,
    Registered,
    Other,
};
inline constexpr int kGroups = static_cast<int>(Group::Other) + 1;

// A group's word, as --only and --except take it and the log window shows
// it: "mouse", "nonclient", "listview"...
const char* GroupWord(Group group);
std::optional<Group> GroupOfWord(std::string_view word);

// The group of `message` as a window of class `className` receives it,
// without what its parameters say (WM_NOTIFY and WM_COMMAND alone are then
// in the group of NotificationGroup or of the sending control's class).
Group GroupOf(UINT message, std::wstring_view className);
// The group of a WM_NOTIFY by its code: the class whose notifications it
// is, else WM_NOTIFY's own.
Group NotificationGroup(UINT code);

// For the log's filter: the group of each message below 0x10000 as a
// window of `className` receives it (as GroupOf says), and whether the
// class's own table names it (its name is then not that of other classes).
void GroupsOf(std::wstring_view className, std::vector<Group>& groups, std::vector<bool>& ownNames);

// The classes whose messages have tables of their own, each with its
// group, in the order of the tables.
struct ControlClass {
    const wchar_t* className;
    Group group;
};
std::vector<ControlClass> ControlClasses();

// The names in the tables that are in `group`, in the tables' order (the
// system's, then the control's, then the notification codes): what the
// log window lists under the group.
std::vector<std::string> NamesIn(Group group);

// A message that a name names: the number, and the class whose table
// names it (empty: a system message, any class).
struct Named {
    UINT number;
    std::wstring className;
};
// The messages `name` names ("WM_MOUSEMOVE", "LVM_GETITEMW", "WM_USER+5",
// "WM_APP+1", "0x0401", a registered message's name), and the WM_NOTIFY
// codes it names ("LVN_ITEMCHANGED"); both empty when it names nothing.
struct NameMeaning {
    std::vector<Named> messages;
    std::vector<UINT> codes;
};
NameMeaning Meaning(std::string_view name);

} // namespace MessageNames
