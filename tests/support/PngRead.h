#pragma once
// A PNG file read back by the system's own decoder (Windows Imaging
// Component), as 32-bit pixels: what another program that opens the file
// sees.

#include "base/Pixels.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace picture {

// The pixels of the PNG `bytes`; empty when the decoder refuses them.
std::optional<base::Pixels> ReadPng(std::string_view bytes);

// A colour as a pixel of base::Pixels holds it, opaque.
constexpr std::uint32_t Opaque(unsigned red, unsigned green, unsigned blue)
{
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}
constexpr std::uint32_t Pixel(COLORREF colour)
{
    return Opaque(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

} // namespace picture
