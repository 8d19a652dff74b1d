// Basic value types shared by the core and both platform implementations.
#pragma once

#include <cstdint>

namespace quelby {

// A window handle at its full width. 0 is "no window".
using Handle = std::uint64_t;

// Colours are 0x00BBGGRR. Values with the top bit set name a system colour,
// resolved by the platform when it paints.
using Color = std::uint32_t;
inline constexpr Color kColorDefault = 0xFFFFFFFFu;   // the control's own default
inline constexpr Color kColorButtonFace = 0x8000000Fu; // the system's button-face colour

constexpr Color rgb(unsigned r, unsigned g, unsigned b) {
  return static_cast<Color>((b << 16) | (g << 8) | r);
}

enum class WindowState { Normal = 0, Minimized = 1 };

// A rectangle in twips: left and top, width and height.
struct TwipRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const TwipRect&, const TwipRect&) = default;
};

}  // namespace quelby
