#pragma once
// A push button (BUTTON) that raises OnClick when pressed by mouse or keyboard.

#include "base/Text.h"
#include "toolkit/Control.h"

#include <functional>

namespace toolkit {

class Button : public Control {
public:
    Button(HWND parent, const Bounds& bounds, const base::Text& caption);

    std::function<void()> OnClick;

    bool Command(WORD code) override;
};

} // namespace toolkit
