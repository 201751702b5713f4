#pragma once
// A push button (BUTTON) that raises OnClick when pressed by mouse or keyboard.

#include "base/Text.h"
#include "toolkit/Control.h"

#include <functional>

namespace toolkit {

class Button : public Control {
public:
    Button(HWND parent, const Bounds& bounds, const base::Text& caption);

    void SetCaption(const base::Text& caption);

    std::function<void()> OnClick;
    // Pressed and moved beyond the system's drag distance with the left
    // button held: the handler runs while the button is still down.
    std::function<void()> OnDrag;

    bool Command(WORD code) override;
    void SeeMouse(const MSG& msg) override;

private:
    bool pressed_ = false;
    POINT pressedAt_{};
};

} // namespace toolkit
