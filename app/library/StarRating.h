#pragma once
// Ratings set by hand: stars 1 to 5, stored as the library file stores them, 20 per star.

namespace quavera {

// The star image's geometry: its first star starts one pixel in, and a star follows every
// 15 pixels.
inline constexpr int kFirstStarLeft = 1;
inline constexpr int kStarPitch = 15;

// The stars a click at x (from the star image's left edge) sets: the star under the click
// and all before it; a click left of the first star or on its left tip clears (0); past
// the last star, 5.
int starsAt(int x);

// 20 per star, 0 to 100.
int ratingForStars(int stars);

} // namespace quavera
