#pragma once
// A form: a top-level window built from a layout table. The table gives the
// window's settings, then each control with its kind, place, size, caption,
// font, tab order and the handler bound to its event, by member pointer; a
// control may add commands (entries of its context menu, keys) and a tree
// view a second event, the tip of a node.
//
// Lifetime, in this written order:
//   build:   window, fonts (for the DPI of the window's screen), controls in
//            table order (the window and the controls scaled when the form's
//            font comes out at another height than designed, the window
//            fitted into the work area of its screen), tab order, then the
//            creation handler, before the first show;
//   another DPI (WM_DPICHANGED, or ApplyDpi): new fonts, the whole layout
//            scaled again from the design, then the old fonts freed;
//   resized: the extra room beyond the design size (in the scale) shared
//            out by each control's stretch; never smaller than the design,
//            unless the work area is: a screen too small for the design
//            gets the whole layout in proportion;
//   destroy: hide, the destruction handler (the window still exists), then
//            the controls, then the window.

#include "base/Text.h"
#include "toolkit/Application.h"
#include "toolkit/Button.h"
#include "toolkit/CheckBox.h"
#include "toolkit/Control.h"
#include "toolkit/Dpi.h"
#include "toolkit/Edit.h"
#include "toolkit/Label.h"
#include "toolkit/ListView.h"
#include "toolkit/Object.h"
#include "toolkit/TreeView.h"
#include "toolkit/VirtualList.h"
#include "toolkit/Window.h"

#include <cstdint>
#include <functional>
#include <string>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace toolkit {

// The rows of a layout (the form, its fonts, controls, commands and
// messages) have a default for every field, so that a row is written with
// the names of the fields it sets and no others:
//   Control{.field = &TMyForm::OkButton, .bounds = {8, 8, 75, 25}, .tabOrder = 0}
// A control or a command in a list names its type (Control{...},
// Command{...}): GCC 12 stops with an internal error on a bare one, whose
// defaults hold a variant or a vector.

// A font of a layout. The face name is one of the program's own texts.
struct LayoutFont {
    std::string_view face{};
    BYTE charset = DEFAULT_CHARSET;
    int height = 0; // at 96 DPI; the sign as CreateFont takes it
};

// A key with the modifier keys held down with it.
struct Shortcut {
    UINT key = 0; // a virtual-key code; 0: none
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    friend bool operator==(const Shortcut&, const Shortcut&) = default;
};
inline constexpr Shortcut Key(UINT key)
{
    return {key};
}
inline constexpr Shortcut CtrlKey(UINT key)
{
    return {key, true};
}
inline constexpr Shortcut ShiftKey(UINT key)
{
    return {key, false, true};
}
inline constexpr Shortcut AltKey(UINT key)
{
    return {key, false, false, true};
}
// As a menu shows it: "Ctrl+H", "F5".
std::wstring ShortcutText(const Shortcut& shortcut);

// Where a command's key works: while its control has the focus, or
// wherever the focus is in the form.
enum class KeyScope { Control, Form };

// How a command's menu entry shows at the moment its menu opens.
struct EntryState {
    bool enabled = true;
    bool checked = false;
};

template <class TForm>
struct LayoutHandlers {
    using Handler = void (TForm::*)(Object* sender);
    using NodeHandler = void (TForm::*)(Object* sender, TreeNode node);
    // The state of an entry for the node its menu was opened on (a tree
    // view's; an empty node for other controls).
    using StateHandler = EntryState (TForm::*)(TreeNode node);
    using Event = std::variant<std::monostate, Handler, NodeHandler>;
    using HintHandler = std::wstring (TForm::*)(Object* sender, TreeNode node);
};

// A command of a control: an entry of its context menu (the caption, one of
// the program's own texts, followed by its key) and a key, while the form is
// active. A tree view's node handler gets the node that the menu was opened
// on (by the mouse), or else the selected node.
template <class TForm>
struct LayoutCommand {
    std::string_view caption{}; // empty: a key alone, no menu entry
    Shortcut shortcut{};        // none: a menu entry alone
    typename LayoutHandlers<TForm>::Event handler{};
    KeyScope scope = KeyScope::Control;
    bool (TForm::*checked)() const = nullptr; // an option: whether its entry shows a check mark
    std::string_view submenu{};               // the submenu its entry goes in; empty: the menu itself
    typename LayoutHandlers<TForm>::StateHandler state = nullptr; // null: enabled, as `checked` says
};

// What a control does when the form grows beyond its design size: how far
// each of its edges follows the extra room, in percent of it (0: stays
// with the left or top edge, 100: with the right or bottom edge). A control
// whose left and right edges follow alike keeps its width, and so on. In a
// form smaller than its design, every control shrinks in proportion.
struct Stretch {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Moves() const noexcept { return left == right && top == bottom; }
};

template <class TForm>
struct LayoutControl {
    using Field = std::variant<Label * TForm::*, Button * TForm::*, ListView * TForm::*, TreeView * TForm::*,
                               VirtualList * TForm::*, Edit * TForm::*, CheckBox * TForm::*>;
    using Handler = typename LayoutHandlers<TForm>::Handler;
    using NodeHandler = typename LayoutHandlers<TForm>::NodeHandler;
    using Event = typename LayoutHandlers<TForm>::Event;
    using HintHandler = typename LayoutHandlers<TForm>::HintHandler;

    Field field{};
    Bounds bounds{};            // left, top, width, height
    Stretch stretch{};          // on a resize
    std::string_view caption{}; // one of the program's own texts
    int tabOrder = -1;          // -1: not a tab stop
    int font = 0;               // index into FormLayout::fonts
    Event event{};              // a click (Button, CheckBox), a change (Edit), a check box changed by the
                                // user (ListView) or a selection change (TreeView)
    int indent = 0;             // tree views: pixels per level (0: the control's own)
    std::vector<LayoutCommand<TForm>> commands{}; // its context menu and keys
    HintHandler hint = nullptr;                   // tree views: the tip of a node
    Handler drag = nullptr;                       // buttons: pressed and dragged away
    NodeHandler doubleClick = nullptr;            // tree views: a double click on a node
    Handler activate = nullptr;                   // list views: a double click or Enter on a row
};

template <class TForm>
struct MessageBinding {
    UINT message = 0;
    void (TForm::*handler)(Message& message) = nullptr;
};

template <class TForm>
struct FormLayout {
    const wchar_t* className = nullptr; // the window class, named after the form's class
    std::string_view caption{};         // one of the program's own texts
    Bounds bounds{};                    // on the screen, frame and caption included, at 96 DPI
    DWORD style = 0;                    // WS_ window styles
    int background = COLOR_BTNFACE;     // a COLOR_ index of the system
    std::vector<LayoutFont> fonts{};    // fonts[0] is the form's own
    int designTextHeight = 0;           // the form font's text height in the design
    void (TForm::*onCreate)(Object* sender) = nullptr;
    void (TForm::*onDestroy)(Object* sender) = nullptr;
    std::vector<LayoutControl<TForm>> controls{}; // places and sizes at 96 DPI
    std::vector<MessageBinding<TForm>> messages{};
};

class Form : public Object {
public:
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    // Frees what is left without running handlers: call Destroy first.
    ~Form() override;

    HWND Handle() const noexcept { return window_.Get(); }
    // The form's identity: given once in the program's run, never again.
    std::uint64_t Id() const noexcept { return id_; }

    // Makes the control the active one: it has the keyboard focus whenever
    // the form is active (at once, if the form is active now).
    void FocusControl(const Control& control);
    HWND ActiveControl() const noexcept { return activeControl_; }

    // The message loop offers each key message of the active form here
    // first: true when it was one of the form's command keys (or a context
    // menu key) and has been handled.
    bool TranslateKey(const MSG& msg);
    // The message loop shows each message here first: a mouse message for
    // one of the controls goes to that control's SeeMouse.
    void SeeMouse(const MSG& msg);

    // Hides the form, runs its destruction handler, frees the controls, then
    // the window.
    void Destroy();

    // Lays the form out for a screen of the given DPI, from its design: new
    // fonts, the window's size (its place kept, or the place given, as far
    // as the work area allows) and every control; the old fonts are freed
    // once no control uses them.
    void ApplyDpi(int dpi, const RECT* place = nullptr);
    int Dpi() const noexcept { return dpi_; }

    // Moves the window down and right by the height of its caption for as
    // long as its top left corner is that of one of `others`: a new window
    // of a kind opens beside the last one, not over it. Where a step would
    // leave the work area, it starts again at the work area's top left.
    void Cascade(const std::vector<HWND>& others);

    // `owner`: the window that owns the form's; null for the application's.
    template <class TForm>
    void Build(const FormLayout<TForm>& layout, HWND owner = nullptr);

protected:
    Form() : id_(NextId()) { }

private:
    static std::uint64_t NextId() noexcept
    {
        static std::uint64_t made = 0;
        return ++made;
    }
    const std::uint64_t id_;
    LRESULT Dispatch(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

    void CreateFormWindow(const wchar_t* className, std::string_view caption, const Bounds& bounds, DWORD style,
                          int background, HWND owner);
    void SetDesign(const Bounds& bounds, const std::vector<LayoutFont>& fonts, int designTextHeight);
    base::UniqueFont CreateLayoutFont(const LayoutFont& font, int dpi) const;
    std::vector<base::UniqueFont> CreateFonts(int dpi) const;
    Scale ScaleOf(const std::vector<base::UniqueFont>& fonts, int dpi) const;
    // The design size in the scale, with `extra` room (a window made larger),
    // or the place given; either fitted into the work area.
    void SizeWindow(const Scale& scale, const RECT* place, SIZE extra = {});
    // How much larger than its design the window is now, in its scale
    // (negative where it is smaller).
    SIZE Room() const;
    // The room, none where the window is smaller than its design.
    SIZE ExtraRoom() const;
    // Places every control for the scale and the window's present size.
    void ArrangeControls();
    HFONT FontAt(int index) const noexcept;
    int TextHeight(HFONT font) const;
    void Adopt(std::unique_ptr<Control> control, const Bounds& design, const Stretch& stretch, int font, int tabOrder);
    void ArrangeTabOrder();
    void FocusActiveControl();

    // A control the form owns, with its place in the design and its font's
    // index, from which every DPI lays it out again.
    struct Placement {
        std::unique_ptr<Control> control;
        Bounds design;
        Stretch stretch;
        int font;
    };
    // A command as bound from the layout. `run` gets the point where its
    // context menu was opened by the mouse; null when it comes from the keyboard.
    struct Command {
        HWND control;
        std::wstring menuText; // empty: no menu entry
        Shortcut shortcut;
        KeyScope scope;
        std::function<void(const POINT* at)> run;
        std::function<bool()> checked;                    // null: not an option
        std::wstring submenu;                             // empty: the menu itself
        std::function<EntryState(const POINT* at)> state; // null: enabled, as `checked` says
    };
    template <class TForm, class Kind>
    void BindCommands(TForm& self, Kind* control, const std::vector<LayoutCommand<TForm>>& commands);
    // Shows the control's context menu and runs the command chosen; false
    // when the control has none.
    bool ShowContextMenu(HWND control, const POINT* at);

    base::UniqueWindow window_;
    Bounds designBounds_;
    std::vector<LayoutFont> designFonts_;
    int designTextHeight_ = 0;
    int dpi_ = DesignDpi;
    Scale scale_;
    std::vector<base::UniqueFont> fonts_;
    std::vector<Placement> controls_;
    std::unordered_map<HWND, Control*> byHandle_;
    std::vector<std::pair<int, HWND>> tabStops_;
    std::vector<std::pair<UINT, std::function<void(Message&)>>> messageHandlers_;
    std::function<void()> onDestroy_;
    HWND activeControl_ = nullptr;
    std::vector<Command> commands_;
    WPARAM menuKeyDown_ = 0; // a menu key whose release is still to come
};

template <class TForm, class Kind>
void Form::BindCommands(TForm& self, Kind* control, const std::vector<LayoutCommand<TForm>>& commands)
{
    for (const LayoutCommand<TForm>& command : commands) {
        std::wstring menuText;
        if (!command.caption.empty()) {
            menuText = base::ToWide(base::OwnText(command.caption));
            if (command.shortcut.key)
                menuText += L"\t" + ShortcutText(command.shortcut);
        }
        std::function<void(const POINT*)> run;
        if (auto* h = std::get_if<typename LayoutHandlers<TForm>::Handler>(&command.handler)) {
            run = [&self, control, handler = *h](const POINT*) { (self.*handler)(control); };
        } else if (auto* n = std::get_if<typename LayoutHandlers<TForm>::NodeHandler>(&command.handler)) {
            if constexpr (std::is_same_v<Kind, TreeView>) {
                run = [&self, control, handler = *n](const POINT* at) {
                    (self.*handler)(control, at ? control->NodeAtPoint(*at) : control->Selected());
                };
            }
        }
        std::function<bool()> checked;
        if (command.checked)
            checked = [&self, query = command.checked] { return (self.*query)(); };
        std::function<EntryState(const POINT*)> state;
        if (command.state) {
            state = [&self, control, query = command.state](const POINT* at) {
                TreeNode node;
                if constexpr (std::is_same_v<Kind, TreeView>)
                    node = at ? control->NodeAtPoint(*at) : control->Selected();
                return (self.*query)(node);
            };
        }
        std::wstring submenu;
        if (!command.submenu.empty())
            submenu = base::ToWide(base::OwnText(command.submenu));
        if (run)
            commands_.push_back({control->Handle(), std::move(menuText), command.shortcut, command.scope,
                                 std::move(run), std::move(checked), std::move(submenu), std::move(state)});
    }
}

template <class TForm>
void Form::Build(const FormLayout<TForm>& layout, HWND owner)
{
    static_assert(std::is_base_of_v<Form, TForm>);
    TForm& self = static_cast<TForm&>(*this);
    CreateFormWindow(layout.className, layout.caption, layout.bounds, layout.style, layout.background, owner);

    // The fonts are made for the screen the window is on; the layout follows
    // the form font's height there.
    SetDesign(layout.bounds, layout.fonts, layout.designTextHeight);
    dpi_ = WindowDpi(Handle());
    fonts_ = CreateFonts(dpi_);
    scale_ = ScaleOf(fonts_, dpi_);
    SizeWindow(scale_, nullptr);

    for (const LayoutControl<TForm>& entry : layout.controls) {
        const Bounds bounds = scale_.Of(entry.bounds);
        const base::Text caption = base::OwnText(entry.caption);
        std::visit(
            [&](auto field) {
                using Kind = std::remove_pointer_t<std::remove_reference_t<decltype(self.*field)>>;
                std::unique_ptr<Kind> control;
                if constexpr (std::is_same_v<Kind, Label> || std::is_same_v<Kind, Button> ||
                              std::is_same_v<Kind, CheckBox>)
                    control = std::make_unique<Kind>(Handle(), bounds, caption);
                else
                    control = std::make_unique<Kind>(Handle(), bounds);
                Kind* raw = control.get();
                self.*field = raw;
                if constexpr (std::is_same_v<Kind, Button> || std::is_same_v<Kind, CheckBox>) {
                    if (auto* h = std::get_if<typename LayoutControl<TForm>::Handler>(&entry.event))
                        raw->OnClick = [&self, raw, handler = *h] { (self.*handler)(raw); };
                }
                if constexpr (std::is_same_v<Kind, Button>) {
                    if (entry.drag)
                        raw->OnDrag = [&self, raw, handler = entry.drag] { (self.*handler)(raw); };
                }
                if constexpr (std::is_same_v<Kind, Edit>) {
                    if (auto* h = std::get_if<typename LayoutControl<TForm>::Handler>(&entry.event))
                        raw->OnChange = [&self, raw, handler = *h] { (self.*handler)(raw); };
                }
                if constexpr (std::is_same_v<Kind, ListView>) {
                    if (auto* h = std::get_if<typename LayoutControl<TForm>::Handler>(&entry.event))
                        raw->OnCheck = [&self, raw, handler = *h](int) { (self.*handler)(raw); };
                    if (entry.activate)
                        raw->OnActivate = [&self, raw, handler = entry.activate](int) { (self.*handler)(raw); };
                }
                if constexpr (std::is_same_v<Kind, TreeView>) {
                    if (entry.indent > 0)
                        raw->SetIndent(entry.indent);
                    if (auto* h = std::get_if<typename LayoutControl<TForm>::NodeHandler>(&entry.event))
                        raw->OnChange = [&self, raw, handler = *h](TreeNode node) { (self.*handler)(raw, node); };
                    if (entry.doubleClick)
                        raw->OnDoubleClick = [&self, raw, handler = entry.doubleClick](TreeNode node) {
                            (self.*handler)(raw, node);
                        };
                    if (entry.hint)
                        raw->SetOnHint(
                            [&self, raw, handler = entry.hint](TreeNode node) { return (self.*handler)(raw, node); });
                }
                BindCommands(self, raw, entry.commands);
                // In its font and scale (a label fits itself to its text).
                Adopt(std::move(control), entry.bounds, entry.stretch, entry.font, entry.tabOrder);
            },
            entry.field);
    }
    // For the window's size, which the work area may have made smaller
    // than the design.
    ArrangeControls();
    ArrangeTabOrder();

    for (const MessageBinding<TForm>& binding : layout.messages)
        messageHandlers_.emplace_back(binding.message,
                                      [&self, handler = binding.handler](Message& m) { (self.*handler)(m); });
    if (layout.onDestroy)
        onDestroy_ = [&self, handler = layout.onDestroy] { (self.*handler)(&self); };
    if (layout.onCreate)
        Application::Instance().Guard([&] { (self.*layout.onCreate)(&self); });
}

template <class TForm>
TForm* Application::FormWithId(std::uint64_t id) const noexcept
{
    for (const auto& form : forms_)
        if (form->Id() == id)
            return dynamic_cast<TForm*>(form.get());
    return nullptr;
}

} // namespace toolkit
