#pragma once
// A picture as 32-bit pixels: what a window's picture is taken as, what the
// PNG encoder and the clipboard's bitmap are made from.

#include <cstdint>
#include <vector>

namespace base {

struct Pixels {
    int width = 0;
    int height = 0;
    // Rows from the top down, each pixel 0xAARRGGBB (blue in the first byte,
    // as a 32-bit bitmap of the system holds it); width * height of them.
    std::vector<std::uint32_t> bgra;

    std::uint32_t At(int x, int y) const { return bgra[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

} // namespace base
