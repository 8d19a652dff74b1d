// Where the notes window sits: its outer bottom-right corner 700 twips from
// the right and bottom edges of the whole screen (not of the work area).
#pragma once

namespace quelby {

inline constexpr int kCornerGapTwips = 700;

// Left and top, in twips.
struct Placement {
  int left = 0;
  int top = 0;
  friend bool operator==(const Placement&, const Placement&) = default;
};

// Left and top (twips) that put a window of the given outer size (twips) at
// the corner on a screen of the given size.
inline Placement bottomRightPlacement(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
  return {screenWidth - windowWidth - kCornerGapTwips, screenHeight - windowHeight - kCornerGapTwips};
}

}  // namespace quelby
