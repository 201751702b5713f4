#pragma once
// A one-line text box (EDIT) with a sunken border, that raises OnChange
// when its text changes.

#include "toolkit/Control.h"

#include <functional>
#include <string>

namespace toolkit {

class Edit : public Control {
public:
    Edit(HWND parent, const Bounds& bounds);

    std::wstring Text() const;
    void SetText(const std::wstring& text);
    // Selects the whole text, so that what is typed next replaces it.
    void SelectAll();

    std::function<void()> OnChange;

    bool Command(WORD code) override;
};

} // namespace toolkit
