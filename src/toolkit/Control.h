#pragma once
// Base of the toolkit's controls: a standard child window that the wrapper
// creates, owns and destroys. The form routes the notifications that the
// child sends to its parent (WM_NOTIFY, WM_COMMAND) back to the wrapper that
// owns the child, which raises its typed event.

#include "toolkit/Object.h"
#include "toolkit/Window.h"

#include <windows.h>

#include <string_view>

namespace toolkit {

// Place and size of a control in its parent's client area, in pixels.
struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The ratio in which a layout designed in pixels is drawn on a screen: its
// DPI against the design's, and the form font's text height against the
// design's (when another face stands in). The toolkit's one
// scaling rule: places, sizes, column widths and indents all go through it,
// always from their design values, so that scaling back gives the design.
struct Scale {
    int actual = 1;
    int design = 1;

    int Of(int value) const noexcept { return actual == design || design <= 0 ? value : MulDiv(value, actual, design); }
    Bounds Of(const Bounds& b) const noexcept { return {Of(b.left), Of(b.top), Of(b.width), Of(b.height)}; }
};

// How a text comes out in a font on a window's screen: its extent and the
// font's metrics. No font: the screen's default font.
struct TextMeasure {
    SIZE extent{};
    TEXTMETRICW metrics{};
};
TextMeasure MeasureText(HWND wnd, HFONT font, std::wstring_view text = {});

class Control : public Object {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    ~Control() override = default;

    HWND Handle() const noexcept { return window_.Get(); }
    void SetFont(HFONT font);
    // Moves and sizes the child in its parent's client area; then Placed().
    void Place(const Bounds& bounds);
    // Draws what the control sizes itself (columns, indents, its text) in
    // the ratio given; the control keeps the design values it was given.
    virtual void Rescale(const Scale& scale);
    // Whether the control's size comes from what it shows (a label's from
    // its text), so that a layout only moves it.
    virtual bool SizesItself() const { return false; }

    // A notification of the child, routed by its parent. Returns true when
    // handled, with the answer for the system in `result`.
    virtual bool Notify(const NMHDR& header, LRESULT& result);
    virtual bool Command(WORD code);
    // A mouse message for the child, seen by the message loop before it is
    // dispatched (for tip controls, which must see the mouse move).
    virtual void SeeMouse(const MSG& msg);

    // Where a context menu opened from the keyboard shows (screen
    // coordinates): below the control's current item, or at its corner.
    virtual POINT MenuPoint() const;

    // Frees the child window now (the form does this in its written order).
    void Destroy() noexcept { window_.Reset(); }

protected:
    Control() = default;
    // After Place: for what the control lays out in its own size.
    virtual void Placed() { }
    // Creates the child window; raises Error when the system refuses.
    void CreateChild(HWND parent, const wchar_t* className, DWORD style, DWORD exStyle, const Bounds& bounds,
                     const wchar_t* caption = L"");

private:
    base::UniqueWindow window_;
};

} // namespace toolkit
