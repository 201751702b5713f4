#include "core/WindowFacts.h"

#include "base/Text.h"
#include "core/Outline.h"
#include "core/StyleNames.h"
#include "core/Texts.h"
#include "core/WindowTree.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace WindowFacts {

namespace {

constexpr size_t kTipTextChars = 100;

std::wstring Number(long long value)
{
    return std::to_wstring(value);
}

// The "HANDLE" row's hexadecimal part.
std::string HandleHexText(HWND wnd)
{
    const std::string text = WindowTree::HandleText(wnd);
    return text.substr(0, text.find(' '));
}

std::wstring HandleHex(HWND wnd)
{
    return base::ToWide(base::Text(HandleHexText(wnd)));
}

// Entries that older systems do not have are looked up where they are used.
template <class Function>
Function User32Entry(const char* name)
{
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

// DPI_AWARENESS_CONTEXT and its functions (Windows 10 1607 and later), as
// plain handles, so that the program builds for and starts on Windows 7.
using AwarenessContext = HANDLE;
const AwarenessContext kUnawareGdiScaled = reinterpret_cast<AwarenessContext>(static_cast<INT_PTR>(-5));
const AwarenessContext kPerMonitorV2 = reinterpret_cast<AwarenessContext>(static_cast<INT_PTR>(-4));
const AwarenessContext kPerMonitor = reinterpret_cast<AwarenessContext>(static_cast<INT_PTR>(-3));

struct DpiFunctions {
    UINT(WINAPI* dpiForWindow)(HWND) = User32Entry<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    AwarenessContext(WINAPI* windowContext)(HWND) =
        User32Entry<AwarenessContext(WINAPI*)(HWND)>("GetWindowDpiAwarenessContext");
    int(WINAPI* awarenessOf)(AwarenessContext) =
        User32Entry<int(WINAPI*)(AwarenessContext)>("GetAwarenessFromDpiAwarenessContext");
    BOOL(WINAPI* contextsEqual)(AwarenessContext, AwarenessContext) =
        User32Entry<BOOL(WINAPI*)(AwarenessContext, AwarenessContext)>("AreDpiAwarenessContextsEqual");
    AwarenessContext(WINAPI* setThreadContext)(AwarenessContext) =
        User32Entry<AwarenessContext(WINAPI*)(AwarenessContext)>("SetThreadDpiAwarenessContext");
};

const DpiFunctions& Dpi()
{
    static const DpiFunctions functions;
    return functions;
}

// Rectangles in physical pixels, whatever the calling program declared:
// the thread sees every window per monitor while one of these lives.
class PhysicalPixels {
public:
    PhysicalPixels()
    {
        if (Dpi().setThreadContext)
            previous_ = Dpi().setThreadContext(kPerMonitorV2);
        if (!previous_ && Dpi().setThreadContext)
            previous_ = Dpi().setThreadContext(kPerMonitor);
    }
    PhysicalPixels(const PhysicalPixels&) = delete;
    PhysicalPixels& operator=(const PhysicalPixels&) = delete;
    ~PhysicalPixels()
    {
        if (previous_)
            Dpi().setThreadContext(previous_);
    }

private:
    AwarenessContext previous_ = nullptr;
};

DpiAwareness AwarenessOf(HWND wnd)
{
    const DpiFunctions& dpi = Dpi();
    if (!dpi.windowContext || !dpi.awarenessOf)
        return DpiAwareness::Unknown;
    const AwarenessContext context = dpi.windowContext(wnd);
    if (!context)
        return DpiAwareness::Unknown;
    if (dpi.contextsEqual && dpi.contextsEqual(context, kUnawareGdiScaled))
        return DpiAwareness::UnawareGdiScaled;
    if (dpi.contextsEqual && dpi.contextsEqual(context, kPerMonitorV2))
        return DpiAwareness::PerMonitorV2;
    switch (dpi.awarenessOf(context)) {
    case 0:
        return DpiAwareness::Unaware;
    case 1:
        return DpiAwareness::System;
    case 2:
        return DpiAwareness::PerMonitor;
    default:
        return DpiAwareness::Unknown;
    }
}

BOOL CALLBACK CollectProperty(HWND, LPWSTR name, HANDLE data, ULONG_PTR list)
{
    Property property;
    if (IS_INTRESOURCE(name))
        property.name = L"#" + std::to_wstring(reinterpret_cast<std::uintptr_t>(name));
    else
        property.name = name;
    property.value = reinterpret_cast<std::uintptr_t>(data);
    reinterpret_cast<std::vector<Property>*>(list)->push_back(std::move(property));
    return TRUE;
}

std::optional<std::wstring> MenuNameOf(HWND wnd, DWORD processId, ATOM atom)
{
    const auto name = static_cast<std::uintptr_t>(GetClassLongPtrW(wnd, GCLP_MENUNAME));
    if (name == 0)
        return std::wstring();
    if (IS_INTRESOURCE(name))
        return L"#" + std::to_wstring(name);
    // A pointer: readable only in this program's own memory.
    if (processId != GetCurrentProcessId())
        return std::nullopt;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    const auto module = reinterpret_cast<HINSTANCE>(GetClassLongPtrW(wnd, GCLP_HMODULE));
    const auto className = reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(atom));
    if (!GetClassInfoExW(module, className, &wc) || !wc.lpszMenuName)
        return std::nullopt;
    if (IS_INTRESOURCE(wc.lpszMenuName))
        return L"#" + std::to_wstring(reinterpret_cast<std::uintptr_t>(wc.lpszMenuName));
    return std::wstring(wc.lpszMenuName);
}

} // namespace

bool ShownPlace(HWND wnd, RECT& place)
{
    RECT window{};
    if (!wnd || !IsWindow(wnd) || !IsWindowVisible(wnd) || !GetWindowRect(wnd, &window))
        return false;
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const RECT screen{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                      top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    RECT shown{};
    if (IsRectEmpty(&window) || !IntersectRect(&shown, &window, &screen))
        return false;
    place = shown;
    return true;
}

std::optional<std::wstring> ProcessImagePath(DWORD processId)
{
    // Limited information: granted for most processes, and answered by the
    // system without a word from the process itself.
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return std::nullopt;
    std::vector<wchar_t> path(MAX_PATH);
    std::optional<std::wstring> name;
    for (;;) {
        DWORD size = static_cast<DWORD>(path.size());
        if (QueryFullProcessImageNameW(process, 0, path.data(), &size)) {
            name.emplace(path.data(), size);
            break;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= 32768)
            break;
        path.resize(path.size() * 2);
    }
    CloseHandle(process);
    return name;
}

namespace {

std::wstring FileNameOf(const std::optional<std::wstring>& path)
{
    if (!path)
        return {};
    const size_t slash = path->find_last_of(L"\\/");
    return slash == std::wstring::npos ? *path : path->substr(slash + 1);
}

} // namespace

std::wstring ProcessImageName(DWORD processId)
{
    return FileNameOf(ProcessImagePath(processId));
}

const std::optional<std::wstring>& ProcessImages::Path(DWORD processId)
{
    auto found = paths_.find(processId);
    if (found == paths_.end())
        found = paths_.emplace(processId, ProcessImagePath(processId)).first;
    return found->second;
}

std::wstring ProcessImages::Name(DWORD processId)
{
    return FileNameOf(Path(processId));
}

Facts Gather(HWND wnd)
{
    ProcessImages images;
    return Gather(wnd, images);
}

Facts Gather(HWND wnd, ProcessImages& images)
{
    Facts facts;
    facts.window = wnd;
    facts.exists = wnd && IsWindow(wnd);
    if (!facts.exists)
        return facts;

    facts.text = WindowTree::GetWndText(wnd);
    facts.className = WindowTree::GetWndClassName(wnd);

    facts.style = static_cast<DWORD>(GetWindowLongW(wnd, GWL_STYLE));
    facts.exStyle = static_cast<DWORD>(GetWindowLongW(wnd, GWL_EXSTYLE));
    facts.classStyle = static_cast<DWORD>(GetClassLongW(wnd, GCL_STYLE));
    facts.styleNames = StyleNames::WindowStyle(facts.style, facts.className);
    facts.exStyleNames = StyleNames::ExStyle(facts.exStyle);
    facts.classStyleNames = StyleNames::ClassStyle(facts.classStyle);
    facts.child = (facts.style & WS_CHILD) != 0;

    {
        PhysicalPixels physical;
        GetWindowRect(wnd, &facts.rect);
        RECT client{};
        GetClientRect(wnd, &client);
        MapWindowPoints(wnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
        facts.clientRect = client;
        if (facts.child) {
            facts.parent = GetAncestor(wnd, GA_PARENT);
            facts.rectInParent = facts.rect;
            MapWindowPoints(nullptr, facts.parent, reinterpret_cast<POINT*>(&facts.rectInParent), 2);
        }
    }

    facts.visible = IsWindowVisible(wnd) != FALSE;
    facts.enabled = IsWindowEnabled(wnd) != FALSE;
    facts.minimized = IsIconic(wnd) != FALSE;
    facts.maximized = IsZoomed(wnd) != FALSE;
    facts.unicode = IsWindowUnicode(wnd) != FALSE;
    facts.topmost = (facts.exStyle & WS_EX_TOPMOST) != 0;

    facts.owner = GetWindow(wnd, GW_OWNER);
    facts.root = GetAncestor(wnd, GA_ROOT);
    facts.rootOwner = GetAncestor(wnd, GA_ROOTOWNER);
    facts.previous = GetWindow(wnd, GW_HWNDPREV);
    facts.next = GetWindow(wnd, GW_HWNDNEXT);
    facts.firstChild = GetWindow(wnd, GW_CHILD);

    facts.threadId = GetWindowThreadProcessId(wnd, &facts.processId);
    facts.processImage = images.Path(facts.processId);

    if (Dpi().dpiForWindow) {
        if (const UINT dpi = Dpi().dpiForWindow(wnd))
            facts.dpi = dpi;
    }
    facts.dpiAwareness = AwarenessOf(wnd);

    EnumPropsExW(wnd, CollectProperty, reinterpret_cast<LPARAM>(&facts.properties));

    facts.classAtom = static_cast<ATOM>(GetClassWord(wnd, GCW_ATOM));
    facts.menuName = MenuNameOf(wnd, facts.processId, facts.classAtom);
    facts.icon = static_cast<std::uintptr_t>(GetClassLongPtrW(wnd, GCLP_HICON));
    facts.smallIcon = static_cast<std::uintptr_t>(GetClassLongPtrW(wnd, GCLP_HICONSM));
    facts.cursor = static_cast<std::uintptr_t>(GetClassLongPtrW(wnd, GCLP_HCURSOR));
    if (!facts.child)
        facts.menu = GetMenu(wnd);
    return facts;
}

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
    case Group::Properties:
        return "Properties";
    }
    return "";
}

namespace {

std::wstring Own(std::string_view text)
{
    return base::ToWide(base::OwnText(text));
}

// The program's own ASCII texts: handles, numbers and style names.
std::wstring Ascii(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

std::wstring Hex(std::uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "$%.8llX", static_cast<unsigned long long>(value));
    return Ascii(text);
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

} // namespace

std::vector<Row> Rows(const Facts& facts)
{
    std::vector<Row> rows;
    const auto add = [&](Group group, std::wstring label, std::wstring value) {
        rows.push_back({group, std::move(label), std::move(value)});
    };
    add(Group::General, L"Handle", Window(facts.window));
    if (!facts.exists) {
        add(Group::General, L"Window", Own(texts::TipWindowGone));
        return rows;
    }
    add(Group::General, L"Text", facts.text);
    add(Group::General, L"Class", facts.className);
    add(Group::General, L"Visible", YesNo(facts.visible));
    add(Group::General, L"Enabled", YesNo(facts.enabled));
    add(Group::General, L"Minimized", YesNo(facts.minimized));
    add(Group::General, L"Maximized", YesNo(facts.maximized));
    add(Group::General, L"Unicode", YesNo(facts.unicode));
    add(Group::General, L"Topmost", YesNo(facts.topmost));
    add(Group::General, L"Parent", Window(facts.parent));
    add(Group::General, L"Owner", Window(facts.owner));
    add(Group::General, L"Root", Window(facts.root));
    add(Group::General, L"Root owner", Window(facts.rootOwner));
    add(Group::General, L"Previous", Window(facts.previous));
    add(Group::General, L"Next", Window(facts.next));
    add(Group::General, L"First child", Window(facts.firstChild));
    if (!facts.child)
        add(Group::General, L"Menu", Hex(reinterpret_cast<std::uintptr_t>(facts.menu)));

    add(Group::Rectangles, L"Window", Rect(facts.rect));
    add(Group::Rectangles, L"Client", Rect(facts.clientRect));
    add(Group::Rectangles, L"Client size",
        Size(facts.clientRect.right - facts.clientRect.left, facts.clientRect.bottom - facts.clientRect.top));
    if (facts.child)
        add(Group::Rectangles, L"In parent", Rect(facts.rectInParent));

    add(Group::Styles, L"Style", Styles(facts.style, facts.styleNames));
    add(Group::Styles, L"Extended style", Styles(facts.exStyle, facts.exStyleNames));
    add(Group::Styles, L"Class style", Styles(facts.classStyle, facts.classStyleNames));

    char atom[32];
    std::snprintf(atom, sizeof atom, "$%.4X (%u)", static_cast<unsigned>(facts.classAtom),
                  static_cast<unsigned>(facts.classAtom));
    add(Group::Class, L"Atom", Ascii(atom));
    add(Group::Class, L"Menu name",
        !facts.menuName           ? Own(texts::InAnotherProcess)
        : facts.menuName->empty() ? Own(texts::NoWindow)
                                  : *facts.menuName);
    add(Group::Class, L"Icon", Hex(facts.icon));
    add(Group::Class, L"Small icon", Hex(facts.smallIcon));
    add(Group::Class, L"Cursor", Hex(facts.cursor));

    add(Group::Process, L"Process id", Number(facts.processId));
    add(Group::Process, L"Program", facts.processImage ? *facts.processImage : Own(texts::NotReadable));
    add(Group::Process, L"Thread id", Number(facts.threadId));
    add(Group::Process, L"DPI", facts.dpi ? Number(*facts.dpi) : Own(texts::NotKnownHere));
    add(Group::Process, L"DPI awareness", facts.dpiAwareness == DpiAwareness::Unknown
                                              ? Own(texts::NotKnownHere)
                                              : Ascii(DpiAwarenessName(facts.dpiAwareness)));

    for (const Property& property : facts.properties)
        add(Group::Properties, property.name, Hex(property.value));
    return rows;
}

std::wstring Tip(HWND wnd)
{
    // One tip is one action: its one text read waits once at most.
    WindowTree::ActionScope action;
    return Tip(Gather(wnd));
}

namespace {

// The tip's first three lines: the text, the handle and the rectangle.
std::wstring TipHead(const Facts& facts)
{
    std::wstring text = Outline::Escape(facts.text);
    if (text.size() > kTipTextChars) {
        // Not between the two halves of a character.
        const bool pairCut = text[kTipTextChars - 1] >= 0xD800 && text[kTipTextChars - 1] <= 0xDBFF;
        text.resize(pairCut ? kTipTextChars - 1 : kTipTextChars);
        text += Own(texts::TipEllipsis);
    }
    return L"\"" + text + L"\"\r\nHANDLE " + HandleHex(facts.window) + L"\r\n" + Rect(facts.rect);
}

} // namespace

std::wstring Tip(const Facts& facts)
{
    if (!facts.exists)
        return L"HANDLE " + HandleHex(facts.window) + L"\r\n" + Own(texts::TipWindowGone);

    std::wstring process = L"process " + Number(facts.processId);
    if (const std::wstring image = FileNameOf(facts.processImage); !image.empty())
        process += L" " + image;
    return TipHead(facts) + L"\r\n" + process + L"\r\nthread " + Number(facts.threadId);
}

std::wstring Brief(HWND wnd)
{
    // Asked for each window the pointer crosses: only what the tip tells.
    WindowTree::ActionScope action;
    Facts facts;
    facts.window = wnd;
    facts.exists = wnd && IsWindow(wnd);
    if (!facts.exists)
        return L"\r\n" + Tip(facts);
    facts.className = WindowTree::GetWndClassName(wnd);
    facts.text = WindowTree::GetWndText(wnd);
    {
        PhysicalPixels physical;
        GetWindowRect(wnd, &facts.rect);
    }
    return facts.className + L"\r\n" + TipHead(facts);
}

HWND WindowHandle(HWND typed)
{
    if (!IsWindow(typed))
        return nullptr;
    // A handle that the window manager hands out is the one it gives; the
    // window's siblings are all handed out, and the window is the one among
    // them that holds the same slot (the low 16 bits, which every accepted
    // form keeps).
    const auto slot = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(typed));
    for (HWND sibling = GetWindow(typed, GW_HWNDFIRST); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT))
        if (static_cast<WORD>(reinterpret_cast<std::uintptr_t>(sibling)) == slot && IsWindow(sibling))
            return sibling;
    return typed;
}

} // namespace WindowFacts
