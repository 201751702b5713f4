/*
 * Asks the window manager about windows and hands the answers on as handle lists, names and
 * label/value rows. The enumeration callbacks reach the caller's list through their LPARAM and add
 * to it until it is full; the fill routines set the count to 0 beforehand and return it
 * afterwards. The rows with and without values held by the caller come from shared routines that
 * push each row into a sink. ClassNames and OwnedWindowIndex remember answers per class atom and
 * per thread, so an instance should serve one listing and then be dropped.
 */
#include "core/WindowTree.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "core/Texts.h"

#include <cstdio>
#include <vector>

namespace WindowTree {

namespace {

// Appends a handle; false once the list is full, which ends an enumeration.
bool Append(TWindowList& list, HWND wnd)
{
    if (list[0] >= MaxWindows)
        return false;
    // The count is raised first because it is also the index of the slot to fill; slot 0 itself
    // never receives a handle.
    ++list[0];
    list[list[0]] = reinterpret_cast<std::uintptr_t>(wnd);
    // The store that fills the list already ends the enumeration: with 499 held, the next handle
    // goes into slot 500 and the answer is false, although the handle was kept.
    return list[0] < MaxWindows;
}

// The address stays valid for the callbacks because EnumWindows and EnumThreadWindows return only
// after their last callback, while the caller's list still lives.
TWindowList& ListOf(LPARAM param)
{
    return *reinterpret_cast<TWindowList*>(param);
}

int Count(const TWindowList& list)
{
    return static_cast<int>(list[0]);
}

// "$%.8x": at least 8 upper-case hex digits. Pointer-sized values of a
// 64-bit build take more digits where they need them.
std::string Hex(std::uint64_t value)
{
    return base::DollarHex(value);
}

// "$%.8x (%d)".
std::string HexAndDecimal(std::uint64_t hexValue, std::int64_t decimalValue)
{
    return base::DollarHex(hexValue) + " (" + std::to_string(decimalValue) + ")";
}

// The top-level windows of a thread, as EnumThreadWnds lists them.
int ListThreadWindows(TWindowList& list, DWORD thread)
{
    list[0] = 0;
    EnumThreadWindows(thread, ThreadWindowProc, reinterpret_cast<LPARAM>(&list));
    return Count(list);
}

std::wstring Wide(const std::string& ascii)
{
    return base::WidenAscii(ascii);
}

// The longest class name the window manager allows, in characters.
constexpr int kLongestClassName = 256;

} // namespace

std::wstring GetWndClassName(HWND wnd)
{
    // One character more than the longest name, for the terminating null; without it a name of 256
    // characters would lose its last one.
    std::vector<wchar_t> buffer(kLongestClassName + 1);
    const int copied = GetClassNameW(wnd, buffer.data(), static_cast<int>(buffer.size()));
    return std::wstring(buffer.data(), static_cast<size_t>(copied > 0 ? copied : 0));
}

std::string HandleText(HWND wnd)
{
    const auto handle = reinterpret_cast<std::uintptr_t>(wnd);
    // The decimal form is signed, so a handle with its top bit set shows as a negative number
    // beside its unsigned hex digits.
    return HexAndDecimal(handle, static_cast<std::intptr_t>(handle));
}

std::wstring RootText(HWND wnd)
{
    return RootText(wnd, false);
}

std::wstring RootText(HWND wnd, bool hidden)
{
    std::wstring head = GetWndClassName(wnd);
    if (hidden)
        head += L'$';
    return WithWindowText(head, WindowText::GetWndText(wnd));
}

std::wstring WithWindowText(std::wstring_view head, std::wstring_view text)
{
    std::wstring joined(head);
    joined += base::ToWide(base::OwnText(texts::RootSeparator));
    joined += text;
    return joined;
}

std::wstring ClassNames::Of(HWND wnd)
{
    const auto atom = static_cast<ATOM>(GetClassLongW(wnd, GCW_ATOM));
    // Without an atom there is no key to remember the name under, so the name is asked directly
    // and not kept.
    if (atom == 0)
        return GetWndClassName(wnd);
    const auto known = names_.find(atom);
    if (known != names_.end())
        return known->second;
    std::wstring name = GetWndClassName(wnd);
    // Gone meanwhile, the window named nothing of its class.
    if (!name.empty())
        names_.emplace(atom, name);
    return name;
}

NamedRoot NameRoot(HWND wnd, ClassNames& classNames)
{
    NamedRoot root;
    root.className = classNames.Of(wnd);
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(wnd, &process);
    // Handing over the thread and process spares a second GetWindowThreadProcessId; the process is
    // needed again below to tell this program's own windows apart.
    WindowText::WndText read = WindowText::ReadWndText(wnd, thread, process);
    root.text = std::move(read.text);
    // A window of this program is asked directly, and one gone by then
    // answers nothing, as a window with no text does: the system is asked.
    const bool answered = read.from == WindowText::TextFrom::Window && process != GetCurrentProcessId();
    root.there = answered || IsWindow(wnd);
    return root;
}

void ClassRows(HWND wnd, const RowSink& row)
{
    ClassRows(wnd, row, HeldOfWindow{});
}

void ClassRows(HWND wnd, const RowSink& row, const HeldOfWindow& held)
{
    // An empty held name counts as not held, so a default HeldOfWindow makes this routine ask for
    // the name itself.
    if (held.className.empty())
        row("ClassName", GetWndClassName(wnd));
    else
        row("ClassName", held.className);
    row("Style", Wide(Hex(GetClassLongA(wnd, GCL_STYLE))));
    row("WndProc", Wide(Hex(GetClassLongPtrA(wnd, GCLP_WNDPROC))));
    row("hModule", Wide(Hex(GetClassLongPtrA(wnd, GCLP_HMODULE))));
    row("ClsExtra", Wide(Hex(GetClassLongA(wnd, GCL_CBCLSEXTRA)) + " bytes"));
    row("WndExtra", Wide(Hex(GetClassLongA(wnd, GCL_CBWNDEXTRA)) + " bytes"));
    row("hIcon", Wide(Hex(GetClassLongPtrA(wnd, GCLP_HICON))));
    row("hBrush", Wide(Hex(GetClassLongPtrA(wnd, GCLP_HBRBACKGROUND))));
    row("hCursor", Wide(Hex(GetClassLongPtrA(wnd, GCLP_HCURSOR))));
}

namespace {

enum class TwoForms { ReadApart, ReadOnce };

void Rows(HWND wnd, const RowSink& row, WindowText::TextFrom* textFrom, const HeldOfWindow& held, TwoForms forms)
{
    // A held thread of 0 means "not asked" here, but "no longer a window" to the three-argument
    // ReadWndText. Passing it on would yield the window manager's copy for a living window, so the
    // shorter form asks for the thread itself.
    WindowText::WndText text =
        held.thread ? WindowText::ReadWndText(wnd, held.thread, held.process) : WindowText::ReadWndText(wnd);
    // Set before the first row goes out, so that the sink can already consult it while it handles
    // "TEXT".
    if (textFrom)
        *textFrom = text.from;
    row("TEXT", text.text);
    row("HANDLE", Wide(HandleText(wnd)));
    // GetWindowLongA returns a signed LONG. Without the step through 32 unsigned bits, a value
    // such as 0x80000000 would be sign-extended to 16 hex digits.
    row("EXSTYLE", Wide(Hex(static_cast<std::uint32_t>(GetWindowLongA(wnd, GWL_EXSTYLE)))));
    // The optional tells a held style of 0 from one that was not read; only the latter is asked
    // for.
    const DWORD style = held.style ? *held.style : static_cast<DWORD>(GetWindowLongA(wnd, GWL_STYLE));
    row("STYLE", Wide(Hex(static_cast<std::uint32_t>(style))));
    row("WNDPROC", Wide(Hex(static_cast<ULONG_PTR>(GetWindowLongPtrA(wnd, GWLP_WNDPROC)))));
    row("HINSTANCE", Wide(Hex(static_cast<ULONG_PTR>(GetWindowLongPtrA(wnd, GWLP_HINSTANCE)))));
    // Read apart, one read for each form: the window may change in between.
    const bool apart = forms == TwoForms::ReadApart;
    const LONG_PTR parentHex = GetWindowLongPtrA(wnd, GWLP_HWNDPARENT);
    const LONG_PTR parentDecimal = apart ? GetWindowLongPtrA(wnd, GWLP_HWNDPARENT) : parentHex;
    row("HWNDPARENT", Wide(HexAndDecimal(static_cast<ULONG_PTR>(parentHex), parentDecimal)));
    // The two forms differ in sign: an ID of -1 is written as "$FFFFFFFF (-1)".
    const LONG idHex = GetWindowLongA(wnd, GWL_ID);
    const LONG idDecimal = apart ? GetWindowLongA(wnd, GWL_ID) : idHex;
    row("ID", Wide(HexAndDecimal(static_cast<std::uint32_t>(idHex), idDecimal)));
}

} // namespace

void WindowRows(HWND wnd, const RowSink& row, WindowText::TextFrom* textFrom)
{
    Rows(wnd, row, textFrom, HeldOfWindow{}, TwoForms::ReadApart);
}

void WindowRows(HWND wnd, const RowSink& row, WindowText::TextFrom* textFrom, const HeldOfWindow& held)
{
    Rows(wnd, row, textFrom, held, TwoForms::ReadOnce);
}

bool HasOwner(HWND wnd)
{
    return GetWindow(wnd, GW_OWNER) != nullptr;
}

BOOL CALLBACK TopWindowProc(HWND wnd, LPARAM list)
{
    if (HasOwner(wnd))
        return TRUE;
    // The system's visibility of a top-level window (its parent is the
    // desktop) is its own WS_VISIBLE: one question where IsWindowVisible
    // asks for the window's parents too.
    if (GetWindowLongW(wnd, GWL_STYLE) & WS_VISIBLE)
        return Append(ListOf(list), wnd);
    return TRUE;
}

int EnumTopWindows(TWindowList& list)
{
    // The caller's array may be uninitialised or hold an earlier listing; Append trusts slot 0, so
    // it must be cleared before the first callback.
    list[0] = 0;
    EnumWindows(TopWindowProc, reinterpret_cast<LPARAM>(&list));
    return Count(list);
}

BOOL CALLBACK ThreadWindowProc(HWND wnd, LPARAM list)
{
    // No filter on owner or visibility: owned and hidden windows must be listed too, since the
    // owner index picks from this listing.
    return Append(ListOf(list), wnd);
}

int EnumThreadWnds(TWindowList& list, HWND wnd)
{
    return ListThreadWindows(list, GetWindowThreadProcessId(wnd, nullptr));
}

int EnumChildWnds(TWindowList& list, HWND wnd)
{
    list[0] = 0;
    // Each step asks the live window order, so a child destroyed in mid-walk ends the list early.
    // The limit in Append also bounds the walk if windows are reordered meanwhile.
    for (HWND child = GetWindow(wnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!Append(list, child))
            break;
    }
    return Count(list);
}

int EnumOwnedWnds(TWindowList& list, HWND wnd)
{
    // A temporary index lists the thread afresh for each call; a caller with many windows should
    // keep one index instead.
    return OwnedWindowIndex().EnumOwnedWnds(list, wnd);
}

int OwnedWindowIndex::EnumOwnedWnds(TWindowList& list, HWND wnd)
{
    return EnumOwnedWnds(list, wnd, GetWindowThreadProcessId(wnd, nullptr));
}

int OwnedWindowIndex::EnumOwnedWnds(TWindowList& list, HWND wnd, DWORD thread)
{
    auto found = threads_.find(thread);
    if (found == threads_.end()) {
        // A separate list is needed here, as the caller's receives only the owned windows. Owners
        // are recorded now, so later questions about this thread make no further GetWindow calls.
        TWindowList threadWindows;
        const int n = ListThreadWindows(threadWindows, thread);
        std::vector<Listed> listed;
        listed.reserve(static_cast<size_t>(n));
        for (int i = 1; i <= n; ++i) {
            const HWND candidate = WindowAt(threadWindows, i);
            listed.push_back({candidate, GetWindow(candidate, GW_OWNER)});
        }
        found = threads_.emplace(thread, std::move(listed)).first;
    }
    // No check for a full list is needed: the matches come from a listing of at most MaxWindows
    // windows, so the highest slot written is 500.
    int copied = 0;
    for (const Listed& candidate : found->second) {
        if (candidate.owner == wnd) {
            ++copied;
            list[static_cast<size_t>(copied)] = reinterpret_cast<std::uintptr_t>(candidate.window);
        }
    }
    list[0] = static_cast<std::uintptr_t>(copied);
    return copied;
}

HWND GetRootWindow(HWND wnd)
{
    if (!wnd)
        return nullptr;
    // GetParent answers with the owner for an owned popup, so this loop may already climb through
    // owners.
    for (HWND parent = GetParent(wnd); parent; parent = GetParent(wnd))
        wnd = parent;
    // Reaches the owners GetParent does not report, those of top-level windows without WS_POPUP.
    // For a button in such a dialog owned by a main window, the first loop stops at the dialog and
    // this one goes on to the main window.
    for (HWND owner = GetWindow(wnd, GW_OWNER); owner; owner = GetWindow(wnd, GW_OWNER))
        wnd = owner;
    return wnd;
}

} // namespace WindowTree
