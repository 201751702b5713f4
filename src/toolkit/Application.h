#pragma once
// The application object: the program's title and icon, its own top-level
// window (the program's taskbar entry, owner of the forms), the forms it
// owns, the message loop, minimizing and restoring the program as a whole,
// the plain message box and the error box.

#include "base/Text.h"
#include "toolkit/Window.h"

#include <windows.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace toolkit {

class Form;

// The title for an executable: its file name without the folder, cut before
// the first ".", every character after the first in lower case.
std::wstring TitleFromModulePath(std::wstring_view path);

class Application {
public:
    // Made by the toolkit's start code, before the program's main block.
    static Application& Instance();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    void Initialize();

    // Creates a form from its layout and keeps it until the end; the first
    // form created is the main form. `owner`: the form's owner window (null:
    // the application's).
    template <class TForm>
    void CreateForm(TForm*& reference, HWND owner = nullptr);

    // Shows the main form as the start-up show command asks, then takes and
    // dispatches messages until the program is told to end. At the end it
    // destroys the forms.
    void Run();
    // Tells the message loop to end.
    void Terminate();
    // Destroys every form, newest first (each runs its destruction handler).
    void DestroyForms();

    // Takes the program off the screen (to its taskbar entry) and back;
    // each does nothing when the program already is in that state.
    void Minimize();
    void Restore();
    bool Minimized() const;

    // A modal box with the text, one "OK" button, no icon, centred on the
    // screen, the title as caption. Runs its own message loop.
    void ShowMessage(const base::Text& text);
    // The same box with "OK" and "Cancel", a question mark and "Cancel"
    // chosen by default: true for "OK". Escape cancels.
    // `owner`: the window that asks, which the box belongs to and which is
    // active again once it closes; null for the program's forms as a whole.
    bool Confirm(const base::Text& text, HWND owner = nullptr);
    // ShowMessage for the window `owner` that it is about, as Confirm.
    void ShowMessage(const base::Text& text, HWND owner);
    // The error box: error icon, the error's text, the title as caption.
    void HandleException(std::exception_ptr error) noexcept;

    // Runs `action`; an error escaping it is shown in the error box.
    template <class F>
    void Guard(F&& action) noexcept
    {
        try {
            action();
        } catch (...) {
            HandleException(std::current_exception());
        }
    }

    const std::wstring& Title() const noexcept { return title_; }
    HICON Icon() const noexcept { return icon_; }
    HWND Handle() const noexcept { return window_.Get(); }
    Form* MainForm() const noexcept { return mainForm_; }

    // A form asked to close: closing the main form ends the program; a form
    // made to go on closing (GoOnClose) is destroyed and freed once its own
    // messages are over; any other is hidden, for use again.
    void CloseForm(Form& form);
    // The form goes when it is closed, instead of being hidden.
    void GoOnClose(Form& form);
    // The application's form whose identity (Form::Id) is `id`, when it
    // still has it and it is a TForm; null for a form that went. An
    // identity is never given twice, so a form made later is never taken
    // for one that went. (Defined in Form.h, where a form is whole.)
    template <class TForm>
    TForm* FormWithId(std::uint64_t id) const noexcept;

private:
    Application();
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT Dispatch(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void AddForm(std::unique_ptr<Form> form);
    void ShowMainForm(int showCommand);
    Form* FormOf(HWND wnd) const noexcept;

    std::wstring title_;
    HICON icon_ = nullptr;
    base::UniqueWindow window_;
    std::vector<std::unique_ptr<Form>> forms_;
    std::vector<const Form*> goOnClose_;
    Form* mainForm_ = nullptr;
};

// The window procedure of the toolkit's windows that stand for an object (a
// form, the highlight frame): binds the object at WM_NCCREATE and hands it
// every message through `dispatch`, inside the application's exception
// boundary, so that no error crosses the system's stack frames.
template <class T, LRESULT (T::*dispatch)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK ObjectWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept
{
    T* object = BoundObject<T>(wnd, msg, lParam);
    if (!object)
        return DefWindowProcW(wnd, msg, wParam, lParam);
    LRESULT result = 0;
    Application::Instance().Guard([&] { result = (object->*dispatch)(wnd, msg, wParam, lParam); });
    return result;
}

template <class TForm>
void Application::CreateForm(TForm*& reference, HWND owner)
{
    auto form = std::make_unique<TForm>();
    TForm* raw = form.get();
    reference = raw;
    AddForm(std::move(form));
    raw->Build(TForm::Layout(), owner);
}

} // namespace toolkit
