#include "toolkit/Application.h"

#include "base/Error.h"
#include "toolkit/Form.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

namespace toolkit {

namespace {

const wchar_t kWindowClass[] = L"ToolkitApplication";

std::wstring ModulePath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring MessageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const base::Error& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return base::ToWide(e.what());
    } catch (...) {
        return L"Unknown error.";
    }
}

} // namespace

std::wstring TitleFromModulePath(std::wstring_view path)
{
    const size_t slash = path.find_last_of(L"\\/");
    std::wstring name(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
    const size_t dot = name.find(L'.');
    if (dot != std::wstring::npos)
        name.resize(dot);
    if (name.size() > 1)
        CharLowerBuffW(name.data() + 1, static_cast<DWORD>(name.size() - 1));
    return name;
}

Application& Application::Instance()
{
    static Application application;
    return application;
}

// The start code: title, icon and the application's own window.
Application::Application() : title_(TitleFromModulePath(ModulePath()))
{
    icon_ = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = icon_;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);
    // A window of no size: it is the program's entry on the taskbar.
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    window_.Reset(CreateWindowExW(0, kWindowClass, title_.c_str(),
                                  WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y, 0, 0,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), this));
}

Application::~Application()
{
    forms_.clear();
}

void Application::Initialize()
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES |
                                                       ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
}

void Application::AddForm(std::unique_ptr<Form> form)
{
    if (!mainForm_)
        mainForm_ = form.get();
    forms_.push_back(std::move(form));
}

void Application::Run()
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
    if (mainForm_)
        ShowMainForm(show);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        for (const auto& form : forms_)
            form->SeeMouse(msg);
        // The active form's command keys first, then the dialog manager's
        // tab-key navigation.
        HWND active = GetActiveWindow();
        Form* activeForm = active ? FormOf(active) : nullptr;
        if (activeForm && (activeForm->TranslateKey(msg) || IsDialogMessageW(active, &msg)))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DestroyForms();
}

Form* Application::FormOf(HWND wnd) const noexcept
{
    for (const auto& form : forms_)
        if (form->Handle() == wnd)
            return form.get();
    return nullptr;
}

void Application::ShowMainForm(int showCommand)
{
    HWND form = mainForm_->Handle();
    switch (showCommand) {
    case SW_SHOWMAXIMIZED:
        ShowWindow(Handle(), SW_SHOWNA);
        ShowWindow(form, SW_SHOWMAXIMIZED);
        break;
    case SW_SHOWMINNOACTIVE:
        // The whole program starts minimized; restoring it shows the form.
        ShowWindow(Handle(), SW_SHOWMINNOACTIVE);
        break;
    default:
        ShowWindow(Handle(), SW_SHOWNA);
        ShowWindow(form, SW_SHOWNORMAL);
        break;
    }
    if (!IsIconic(Handle())) {
        SetForegroundWindow(form);
        SetActiveWindow(form);
    }
}

void Application::Terminate()
{
    PostQuitMessage(0);
}

void Application::DestroyForms()
{
    while (!forms_.empty()) {
        forms_.back()->Destroy();
        if (forms_.back().get() == mainForm_)
            mainForm_ = nullptr;
        forms_.pop_back();
    }
}

// Asks the application's window to free a closed form, later: the form's
// own window procedure is still running when it is closed.
constexpr UINT kFreeForm = WM_APP + 1;

void Application::CloseForm(Form& form)
{
    if (&form == mainForm_) {
        Terminate();
        return;
    }
    ShowWindow(form.Handle(), SW_HIDE);
    if (std::find(goOnClose_.begin(), goOnClose_.end(), &form) != goOnClose_.end())
        PostMessageW(Handle(), kFreeForm, 0, reinterpret_cast<LPARAM>(&form));
}

void Application::GoOnClose(Form& form)
{
    goOnClose_.push_back(&form);
}

bool Application::Minimized() const
{
    return IsIconic(Handle()) != FALSE;
}

void Application::Minimize()
{
    if (Minimized())
        return;
    if (mainForm_)
        ShowWindow(mainForm_->Handle(), SW_HIDE);
    ShowWindow(Handle(), SW_MINIMIZE);
}

void Application::Restore()
{
    if (!Minimized())
        return;
    ShowWindow(Handle(), SW_RESTORE);
    if (mainForm_) {
        HWND form = mainForm_->Handle();
        ShowWindow(form, SW_SHOW);
        SetForegroundWindow(form);
        SetActiveWindow(form);
    }
}

void Application::ShowMessage(const base::Text& text)
{
    // Task-modal without an owner: centred on the screen, and the forms of
    // the program wait until it is closed.
    MessageBoxW(nullptr, base::ToWide(text).c_str(), title_.c_str(), MB_OK | MB_TASKMODAL);
}

bool Application::Confirm(const base::Text& text, HWND owner)
{
    return MessageBoxW(owner, base::ToWide(text).c_str(), title_.c_str(),
                       MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2 | (owner ? MB_APPLMODAL : MB_TASKMODAL)) == IDOK;
}

void Application::ShowMessage(const base::Text& text, HWND owner)
{
    MessageBoxW(owner, base::ToWide(text).c_str(), title_.c_str(), MB_OK | (owner ? MB_APPLMODAL : MB_TASKMODAL));
}

void Application::HandleException(std::exception_ptr error) noexcept
{
    try {
        const std::wstring message = MessageOf(error);
        // A box without an owner leaves the activation wherever the system
        // puts it: the control that had the focus gets it back, so that the
        // keys work again without a click.
        const HWND focus = GetFocus();
        MessageBoxW(nullptr, message.c_str(), title_.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
        if (focus && IsWindow(focus) && IsWindowEnabled(GetAncestor(focus, GA_ROOT))) {
            SetForegroundWindow(GetAncestor(focus, GA_ROOT));
            SetFocus(focus);
        }
    } catch (...) {
        // Nothing more can be told.
    }
}

// Bound like the forms, but guarded by the object itself: the window's first
// messages arrive while the application object is still being made, before
// Instance() could answer.
LRESULT CALLBACK Application::Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept
{
    auto* application = BoundObject<Application>(wnd, msg, lParam);
    if (!application)
        return DefWindowProcW(wnd, msg, wParam, lParam);
    LRESULT result = 0;
    application->Guard([&] { result = application->Dispatch(wnd, msg, wParam, lParam); });
    return result;
}

LRESULT Application::Dispatch(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case kFreeForm: {
        const auto* closed = reinterpret_cast<const Form*>(lParam);
        const auto held = std::find_if(forms_.begin(), forms_.end(),
                                       [&](const std::unique_ptr<Form>& form) { return form.get() == closed; });
        // Shown again since it was closed: it stays.
        if (held == forms_.end() || IsWindowVisible((*held)->Handle()))
            return 0;
        goOnClose_.erase(std::remove(goOnClose_.begin(), goOnClose_.end(), closed), goOnClose_.end());
        std::unique_ptr<Form> form = std::move(*held);
        forms_.erase(held);
        form->Destroy();
        return 0;
    }
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            Minimize();
            return 0;
        case SC_RESTORE:
            // From the taskbar, by hand.
            Restore();
            return 0;
        case SC_CLOSE:
            if (mainForm_)
                PostMessageW(mainForm_->Handle(), WM_CLOSE, 0, 0);
            return 0;
        default:
            break;
        }
        break;
    case WM_CLOSE:
        if (mainForm_)
            PostMessageW(mainForm_->Handle(), WM_CLOSE, 0, 0);
        return 0;
    case WM_SETFOCUS:
        if (mainForm_ && IsWindowVisible(mainForm_->Handle()) && IsWindowEnabled(mainForm_->Handle()))
            SetFocus(mainForm_->Handle());
        return 0;
    default:
        break;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

} // namespace toolkit
