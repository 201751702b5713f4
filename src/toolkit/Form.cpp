#include "toolkit/Form.h"

#include "base/Error.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/WorkArea.h"

#include <algorithm>

namespace toolkit {

std::wstring ShortcutText(const Shortcut& shortcut)
{
    std::wstring text;
    if (shortcut.ctrl)
        text += L"Ctrl+";
    if (shortcut.shift)
        text += L"Shift+";
    if (shortcut.alt)
        text += L"Alt+";
    const UINT key = shortcut.key;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        text += static_cast<wchar_t>(key);
    } else if (key >= VK_F1 && key <= VK_F24) {
        text += L"F" + std::to_wstring(key - VK_F1 + 1);
    } else {
        wchar_t name[64] = {};
        const auto scanCode = static_cast<LONG>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        GetKeyNameTextW(scanCode << 16, name, 64);
        text += name;
    }
    return text;
}

Form::~Form()
{
    controls_.clear();
    window_.Reset();
}

void Form::CreateFormWindow(const wchar_t* className, std::string_view caption, const Bounds& bounds, DWORD style,
                            int background, HWND owner)
{
    Application& app = Application::Instance();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExW(GetModuleHandleW(nullptr), className, &wc)) {
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ObjectWindowProc<Form, &Form::Dispatch>;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hIcon = app.Icon(); // a form shows the application's icon
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background) + 1);
        wc.lpszClassName = className;
        if (!RegisterClassExW(&wc))
            base::RaiseLastError("RegisterClassEx");
    }
    // Owned by the application's window, which stands for the program on the
    // taskbar, or by another form; the form itself has no taskbar entry.
    HWND wnd = CreateWindowExW(0, className, base::ToWide(base::OwnText(caption)).c_str(), style | WS_CLIPCHILDREN,
                               bounds.left, bounds.top, bounds.width, bounds.height, owner ? owner : app.Handle(),
                               nullptr, GetModuleHandleW(nullptr), this);
    if (!wnd)
        base::RaiseLastError("CreateWindowEx");
    window_.Reset(wnd);
}

void Form::SetDesign(const Bounds& bounds, const std::vector<LayoutFont>& fonts, int designTextHeight)
{
    designBounds_ = bounds;
    designFonts_ = fonts;
    designTextHeight_ = designTextHeight;
}

base::UniqueFont Form::CreateLayoutFont(const LayoutFont& layoutFont, int dpi) const
{
    const std::wstring face = base::ToWide(base::OwnText(layoutFont.face));
    HFONT font = CreateFontW(MulDiv(layoutFont.height, dpi, DesignDpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             layoutFont.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    if (!font)
        throw base::Error("The font could not be created.");
    return base::UniqueFont(font);
}

std::vector<base::UniqueFont> Form::CreateFonts(int dpi) const
{
    std::vector<base::UniqueFont> fonts;
    for (const LayoutFont& layoutFont : designFonts_)
        fonts.push_back(CreateLayoutFont(layoutFont, dpi));
    return fonts;
}

Scale Form::ScaleOf(const std::vector<base::UniqueFont>& fonts, int dpi) const
{
    if (fonts.empty())
        return {dpi, DesignDpi};
    // The layout is designed for the form font's design height; it is scaled
    // when the font comes out at another height on this screen (another face
    // stood in), and by the screen's DPI. The font's own height is taken at
    // 96 DPI: at other sizes a face rounds its height by a pixel or so, which
    // the whole layout would otherwise magnify.
    const int height = dpi == DesignDpi ? TextHeight(fonts.front().Get())
                                        : TextHeight(CreateLayoutFont(designFonts_.front(), DesignDpi).Get());
    return {dpi * height, DesignDpi * designTextHeight_};
}

void Form::SizeWindow(const Scale& scale, const RECT* place, SIZE extra)
{
    RECT now{};
    GetWindowRect(Handle(), &now);
    // The window keeps its place on the screen, unless a place is given.
    RECT wanted = place ? *place
                        : RECT{now.left, now.top, now.left + scale.Of(designBounds_.width) + extra.cx,
                               now.top + scale.Of(designBounds_.height) + extra.cy};
    // A design larger than the screen at this DPI would put the caption,
    // the close box or the controls out of reach.
    wanted = FitIntoWorkArea(wanted);
    if (!EqualRect(&wanted, &now))
        SetWindowPos(Handle(), nullptr, wanted.left, wanted.top, wanted.right - wanted.left, wanted.bottom - wanted.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE Form::Room() const
{
    // Maximized or minimized, the window's rectangle is not the one it
    // would have restored: the place it has now is what the controls fill.
    RECT now{};
    GetWindowRect(Handle(), &now);
    return {now.right - now.left - scale_.Of(designBounds_.width),
            now.bottom - now.top - scale_.Of(designBounds_.height)};
}

SIZE Form::ExtraRoom() const
{
    const SIZE room = Room();
    return {room.cx > 0 ? room.cx : 0, room.cy > 0 ? room.cy : 0};
}

void Form::Cascade(const std::vector<HWND>& others)
{
    RECT place{};
    GetWindowRect(Handle(), &place);
    POINT client{};
    ClientToScreen(Handle(), &client);
    const LONG step = std::max(client.y - place.top, LONG{1});
    const RECT work = WorkAreaOf(place);
    const auto taken = [&](const RECT& at) {
        return std::any_of(others.begin(), others.end(), [&](HWND other) {
            RECT r{};
            return other != Handle() && GetWindowRect(other, &r) && r.left == at.left && r.top == at.top;
        });
    };
    // As many steps as there are others find a free corner.
    for (size_t tries = 0; tries <= others.size() && taken(place); ++tries) {
        OffsetRect(&place, step, step);
        if (place.right > work.right || place.bottom > work.bottom)
            OffsetRect(&place, work.left - place.left, work.top - place.top);
    }
    SetWindowPos(Handle(), nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::ArrangeControls()
{
    if (!Handle() || IsIconic(Handle()))
        return;
    // Larger than its design, each edge takes its share of the extra room;
    // smaller (the design does not fit the screen at this DPI), the whole
    // layout is drawn in proportion, so that no control goes out of the
    // window or over another.
    const SIZE room = Room();
    RECT client{};
    GetClientRect(Handle(), &client);
    const SIZE designed{client.right - room.cx, client.bottom - room.cy};
    const auto edge = [](int at, LONG now, LONG design, int percent) {
        if (now >= design || design <= 0)
            return at + static_cast<int>((now - design) * percent / 100);
        return MulDiv(at, now, design);
    };
    const auto x = [&](int at, int percent) { return edge(at, client.right, designed.cx, percent); };
    const auto y = [&](int at, int percent) { return edge(at, client.bottom, designed.cy, percent); };
    for (const Placement& placement : controls_) {
        const Bounds scaled = scale_.Of(placement.design);
        const Stretch& s = placement.stretch;
        const int left = x(scaled.left, s.left);
        const int top = y(scaled.top, s.top);
        if (s.Moves() && placement.control->SizesItself()) {
            // Its size is its own (a label fits its text): moved, not sized.
            SetWindowPos(placement.control->Handle(), nullptr, left, top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            continue;
        }
        const int right = x(scaled.left + scaled.width, s.right);
        const int bottom = y(scaled.top + scaled.height, s.bottom);
        placement.control->Place({left, top, right - left, bottom - top});
    }
    // What moved is drawn anew where it is now, the lists' headers and the
    // controls' frames too: the bits a move copies and the parts a control
    // left behind are not trusted.
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

HFONT Form::FontAt(int index) const noexcept
{
    return index >= 0 && index < static_cast<int>(fonts_.size()) ? fonts_[static_cast<size_t>(index)].Get() : nullptr;
}

void Form::ApplyDpi(int dpi, const RECT* place)
{
    if (!Handle())
        return;
    std::vector<base::UniqueFont> fonts = CreateFonts(dpi);
    const Scale scale = ScaleOf(fonts, dpi);
    // A window made larger keeps its extra room, in the new scale.
    SIZE extra = ExtraRoom();
    extra = {MulDiv(extra.cx, dpi, dpi_), MulDiv(extra.cy, dpi, dpi_)};
    // The new scale first: the window's least size follows it.
    scale_ = scale;
    SizeWindow(scale, place, extra);
    fonts_.swap(fonts);
    dpi_ = dpi;
    for (const Placement& placement : controls_) {
        placement.control->Place(scale.Of(placement.design));
        if (HFONT font = FontAt(placement.font))
            placement.control->SetFont(font);
        placement.control->Rescale(scale);
    }
    ArrangeControls();
    // `fonts` now holds the old fonts, which no control uses any more: they
    // go here.
}

int Form::TextHeight(HFONT font) const
{
    const TEXTMETRICW metrics = MeasureText(Handle(), font).metrics;
    // The character height, leading left out: the height the layout's fonts ask for.
    return metrics.tmHeight - metrics.tmInternalLeading;
}

void Form::Adopt(std::unique_ptr<Control> control, const Bounds& design, const Stretch& stretch, int font, int tabOrder)
{
    if (HFONT handle = FontAt(font))
        control->SetFont(handle);
    control->Rescale(scale_);
    byHandle_[control->Handle()] = control.get();
    if (tabOrder >= 0)
        tabStops_.emplace_back(tabOrder, control->Handle());
    else
        SetWindowLongPtrW(control->Handle(), GWL_STYLE,
                          GetWindowLongPtrW(control->Handle(), GWL_STYLE) & ~LONG_PTR{WS_TABSTOP});
    controls_.push_back({std::move(control), design, stretch, font});
}

void Form::ArrangeTabOrder()
{
    // The dialog manager's tab key follows the Z order of the children.
    std::stable_sort(tabStops_.begin(), tabStops_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    HWND after = HWND_TOP;
    for (const auto& [order, wnd] : tabStops_) {
        SetWindowPos(wnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = wnd;
    }
}

void Form::FocusControl(const Control& control)
{
    activeControl_ = control.Handle();
    if (GetActiveWindow() == Handle())
        ::SetFocus(activeControl_);
}

void Form::FocusActiveControl()
{
    if (!activeControl_ || !IsWindow(activeControl_)) {
        activeControl_ = tabStops_.empty() ? nullptr : tabStops_.front().second;
    }
    if (activeControl_)
        ::SetFocus(activeControl_);
}

bool Form::TranslateKey(const MSG& msg)
{
    const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
    if (!down && !up)
        return false;
    // Keys for the form itself or one of its controls; windows inside a
    // control (the box of a label being edited) keep theirs.
    const auto found = byHandle_.find(msg.hwnd);
    if (msg.hwnd != Handle() && found == byHandle_.end())
        return false;
    const HWND control = found != byHandle_.end() ? msg.hwnd : nullptr;
    const Shortcut pressed{static_cast<UINT>(msg.wParam), GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0,
                           GetKeyState(VK_MENU) < 0};

    // The menu key and Shift+F10 open the focused control's context menu.
    // The release of a key so taken is taken too, so that nothing opens a
    // second menu or the window menu.
    if (up) {
        if (msg.wParam != menuKeyDown_)
            return false;
        menuKeyDown_ = 0;
        return true;
    }
    const bool menuKey = pressed == Key(VK_APPS) || pressed == Shortcut{VK_F10, false, true, false};
    if (menuKey && control && std::any_of(commands_.begin(), commands_.end(), [&](const Command& c) {
            return c.control == control && !c.menuText.empty();
        })) {
        Application::Instance().Guard([&] { ShowContextMenu(control, nullptr); });
        // Released while the menu was open, the menu took the release.
        menuKeyDown_ = GetKeyState(static_cast<int>(pressed.key)) < 0 ? pressed.key : 0;
        return true;
    }

    const Command* chosen = nullptr;
    for (const Command& command : commands_) {
        if (command.shortcut.key && command.shortcut == pressed && command.scope == KeyScope::Control &&
            command.control == control) {
            chosen = &command;
            break;
        }
    }
    for (const Command& command : commands_) {
        if (!chosen && command.shortcut.key && command.shortcut == pressed && command.scope == KeyScope::Form)
            chosen = &command;
    }
    if (!chosen)
        return false;
    Application::Instance().Guard([&] { chosen->run(nullptr); });
    return true;
}

void Form::SeeMouse(const MSG& msg)
{
    if (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST)
        return;
    const auto found = byHandle_.find(msg.hwnd);
    if (found != byHandle_.end())
        found->second->SeeMouse(msg);
}

bool Form::ShowContextMenu(HWND control, const POINT* at)
{
    std::vector<const Command*> entries;
    std::vector<MenuEntry> texts;
    for (const Command& command : commands_) {
        if (command.control == control && !command.menuText.empty()) {
            entries.push_back(&command);
            EntryState state{true, command.checked && command.checked()};
            if (command.state)
                state = command.state(at);
            texts.push_back({command.menuText, state.checked, command.submenu, state.enabled});
        }
    }
    const auto found = byHandle_.find(control);
    if (entries.empty() || found == byHandle_.end())
        return false;
    const int chosen = ChooseFromMenu(Handle(), at ? *at : found->second->MenuPoint(), texts);
    if (chosen >= 0)
        entries[static_cast<size_t>(chosen)]->run(at);
    return true;
}

void Form::Destroy()
{
    if (!Handle())
        return;
    ShowWindow(Handle(), SW_HIDE);
    if (onDestroy_)
        Application::Instance().Guard(onDestroy_);
    byHandle_.clear();
    for (auto& placement : controls_)
        placement.control->Destroy();
    controls_.clear();
    window_.Reset();
}

LRESULT Form::Dispatch(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    for (const auto& [message, handler] : messageHandlers_) {
        if (message == msg) {
            Message m{msg, wParam, lParam, 0};
            handler(m);
            return m.result;
        }
    }
    switch (msg) {
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        auto found = byHandle_.find(header->hwndFrom);
        // A tip control of a control's own asks the form for its text; the
        // request names the control, its tool, in idFrom.
        if (found == byHandle_.end() && header->code == TTN_GETDISPINFOW)
            found = byHandle_.find(reinterpret_cast<HWND>(header->idFrom));
        LRESULT result = 0;
        if (found != byHandle_.end() && found->second->Notify(*header, result))
            return result;
        break;
    }
    case WM_COMMAND: {
        const auto found = byHandle_.find(reinterpret_cast<HWND>(lParam));
        if (lParam && found != byHandle_.end() && found->second->Command(HIWORD(wParam)))
            return 0;
        break;
    }
    case WM_CONTEXTMENU: {
        // From a control, by the mouse (by the keyboard: at no point).
        const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const bool keyboard = lParam == -1;
        if (ShowContextMenu(reinterpret_cast<HWND>(wParam), keyboard ? nullptr : &at))
            return 0;
        break;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            // Remember which of the controls had the focus.
            for (HWND focus = GetFocus(); focus && focus != wnd; focus = GetParent(focus)) {
                if (byHandle_.count(focus)) {
                    activeControl_ = focus;
                    break;
                }
            }
        } else if (!IsIconic(wnd)) {
            FocusActiveControl();
            return 0;
        }
        break;
    case WM_SETFOCUS:
        FocusActiveControl();
        return 0;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
            ArrangeControls();
        break;
    case WM_GETMINMAXINFO:
        // Never smaller than the design at the present DPI, unless the work
        // area is: a user can always make the window fit the screen.
        if (Handle() && (GetWindowLongPtrW(wnd, GWL_STYLE) & WS_THICKFRAME)) {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            RECT now{};
            GetWindowRect(wnd, &now);
            const RECT work = WorkAreaOf(now);
            limits->ptMinTrackSize = {std::min<LONG>(scale_.Of(designBounds_.width), work.right - work.left),
                                      std::min<LONG>(scale_.Of(designBounds_.height), work.bottom - work.top)};
            return 0;
        }
        break;
    case WM_DPICHANGED:
        // Moved to a screen of another DPI: the system suggests the place.
        ApplyDpi(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_CLOSE:
        Application::Instance().CloseForm(*this);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MINIMIZE && Application::Instance().MainForm() == this) {
            Application::Instance().Minimize();
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

} // namespace toolkit
