#pragma once
// A label (STATIC) that sizes itself to its text: its left and top edges stay
// where they are and it grows or shrinks to the right and down.

#include "base/Text.h"
#include "toolkit/Control.h"

#include <string>

namespace toolkit {

class Label : public Control {
public:
    Label(HWND parent, const Bounds& bounds, const base::Text& caption);

    void SetCaption(const base::Text& caption);
    std::wstring Caption() const;
    // Fits the label to its text in its current font.
    void FitToText();
    // A label's size comes from its text in its font at any scale.
    void Rescale(const Scale&) override { FitToText(); }
    bool SizesItself() const override { return true; }
};

} // namespace toolkit
