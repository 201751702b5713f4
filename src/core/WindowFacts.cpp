#include "core/WindowFacts.h"

#include "base/Handles.h"
#include "base/Text.h"
#include "core/StyleNames.h"
#include "core/WindowTree.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace WindowFacts {

namespace {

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
    BOOL(WINAPI* contextsEqual)
    (AwarenessContext,
     AwarenessContext) = User32Entry<BOOL(WINAPI*)(AwarenessContext, AwarenessContext)>("AreDpiAwarenessContextsEqual");
    AwarenessContext(WINAPI* setThreadContext)(AwarenessContext) =
        User32Entry<AwarenessContext(WINAPI*)(AwarenessContext)>("SetThreadDpiAwarenessContext");
};

const DpiFunctions& Dpi()
{
    static const DpiFunctions functions;
    return functions;
}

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

BOOL CALLBACK CollectProp(HWND, LPWSTR name, HANDLE data, ULONG_PTR list)
{
    WindowProp prop;
    if (IS_INTRESOURCE(name))
        prop.name = L"#" + std::to_wstring(reinterpret_cast<std::uintptr_t>(name));
    else
        prop.name = name;
    prop.value = reinterpret_cast<std::uintptr_t>(data);
    reinterpret_cast<std::vector<WindowProp>*>(list)->push_back(std::move(prop));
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

PhysicalPixels::PhysicalPixels()
{
    if (Dpi().setThreadContext)
        previous_ = Dpi().setThreadContext(kPerMonitorV2);
    if (!previous_ && Dpi().setThreadContext)
        previous_ = Dpi().setThreadContext(kPerMonitor);
}

PhysicalPixels::~PhysicalPixels()
{
    if (previous_)
        Dpi().setThreadContext(previous_);
}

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
    const base::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process)
        return std::nullopt;
    std::vector<wchar_t> path(MAX_PATH);
    std::optional<std::wstring> name;
    for (;;) {
        DWORD size = static_cast<DWORD>(path.size());
        if (QueryFullProcessImageNameW(process.Get(), 0, path.data(), &size)) {
            name.emplace(path.data(), size);
            break;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= 32768)
            break;
        path.resize(path.size() * 2);
    }
    return name;
}

std::wstring FileName(const std::optional<std::wstring>& path)
{
    if (!path)
        return {};
    const size_t slash = path->find_last_of(L"\\/");
    return slash == std::wstring::npos ? *path : path->substr(slash + 1);
}

std::wstring ProcessImageName(DWORD processId)
{
    return FileName(ProcessImagePath(processId));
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
    return FileName(Path(processId));
}

Facts Gather(HWND wnd)
{
    ProcessImages images;
    return Gather(wnd, images);
}

namespace {

Facts GatherFacts(HWND wnd, ProcessImages& images, bool askText)
{
    Facts facts;
    facts.window = wnd;
    facts.exists = wnd && IsWindow(wnd);
    if (!facts.exists)
        return facts;

    facts.text = askText ? WindowText::GetWndText(wnd) : WindowText::TitleText(wnd);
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

    EnumPropsExW(wnd, CollectProp, reinterpret_cast<LPARAM>(&facts.props));

    facts.classAtom = static_cast<ATOM>(GetClassWord(wnd, GCW_ATOM));
    facts.menuName = MenuNameOf(wnd, facts.processId, facts.classAtom);
    facts.icon = static_cast<std::uintptr_t>(GetClassLongPtrW(wnd, GCLP_HICON));
    facts.smallIcon = static_cast<std::uintptr_t>(GetClassLongPtrW(wnd, GCLP_HICONSM));
    facts.cursor = static_cast<std::uintptr_t>(GetClassLongPtrW(wnd, GCLP_HCURSOR));
    if (!facts.child)
        facts.menu = GetMenu(wnd);
    return facts;
}

} // namespace

Facts Gather(HWND wnd, ProcessImages& images)
{
    return GatherFacts(wnd, images, true);
}

Facts GatherUnasked(HWND wnd)
{
    ProcessImages images;
    return GatherFacts(wnd, images, false);
}

Facts GatherBrief(HWND wnd)
{
    Facts facts;
    facts.window = wnd;
    facts.exists = wnd && IsWindow(wnd);
    if (!facts.exists)
        return facts;
    facts.className = WindowTree::GetWndClassName(wnd);
    facts.text = WindowText::GetWndText(wnd);
    PhysicalPixels physical;
    GetWindowRect(wnd, &facts.rect);
    return facts;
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
