#pragma once
// A check box (BUTTON, BS_AUTOCHECKBOX) that raises OnClick when the user
// turns it on or off.

#include "base/Text.h"
#include "toolkit/Control.h"

#include <functional>

namespace toolkit {

class CheckBox : public Control {
public:
    CheckBox(HWND parent, const Bounds& bounds, const base::Text& caption);

    bool Checked() const;
    void SetChecked(bool checked);

    std::function<void()> OnClick;

    bool Command(WORD code) override;
};

} // namespace toolkit
