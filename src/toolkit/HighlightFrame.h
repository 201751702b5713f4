#pragma once
// A frame drawn around a place on the screen, to show the user where a
// window is: a few pixels wide, blinking three times in about a second, then
// gone (or steady, while the user points at windows). It is a window of its own that never takes the focus or the mouse
// (layered, transparent to input, no activation, no taskbar entry), topmost
// and owned by the caller's window, so that it never counts as a top-level
// window of its own and goes with its owner at the latest.

#include "toolkit/Window.h"

#include <windows.h>

namespace toolkit {

class HighlightFrame {
public:
    // The frame's width at the design DPI; it grows with the DPI of the
    // screen the frame is on.
    static constexpr int kWidth = 3;
    // A strong orange red: it shows on light and dark backgrounds alike.
    static constexpr COLORREF kColor = RGB(255, 40, 0);

    HighlightFrame() = default;
    HighlightFrame(const HighlightFrame&) = delete;
    HighlightFrame& operator=(const HighlightFrame&) = delete;
    ~HighlightFrame() = default;

    // Frames `place` (screen coordinates), owned by `owner`. A frame still
    // blinking goes first: there is one at a time. A steady frame does not
    // blink and stays until it is hidden or shown elsewhere.
    void Show(HWND owner, const RECT& place, bool steady = false);
    // Takes the frame away now, if there is one.
    void Hide() noexcept;
    HWND Handle() const noexcept { return window_.Get(); }

private:
    LRESULT Dispatch(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Blink();

    base::UniqueWindow window_;
    int ticks_ = 0;
};

} // namespace toolkit
