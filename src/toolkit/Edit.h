#pragma once
// A one-line text box (EDIT) with a sunken border.

#include "toolkit/Control.h"

#include <string>

namespace toolkit {

class Edit : public Control {
public:
    Edit(HWND parent, const Bounds& bounds);

    std::wstring Text() const;
    // Selects the whole text, so that what is typed next replaces it.
    void SelectAll();
};

} // namespace toolkit
