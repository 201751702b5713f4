#pragma once
// PNG by the system's own encoder (Windows Imaging Component): nothing of
// the kind is built into the program, and no library beside it is needed.

#include "base/Pixels.h"

#include <string>

namespace base {

// The PNG file of `pixels`, as 24-bit colour (a window's picture has no
// transparency: the alpha bytes are left out). Raises Error with the
// system's code when the encoder cannot be had or fails.
std::string EncodePng(const Pixels& pixels);

} // namespace base
