#include "app/library/StarRating.h"

#include <algorithm>

namespace quavera {

int starsAt(int x) {
    // The image sits at the cell's left edge: the first star's left tip, and anything left
    // of it, is the place that clears.
    if (x < kFirstStarLeft + 3)
        return 0;
    return std::min((x - kFirstStarLeft) / kStarPitch + 1, 5);
}

int ratingForStars(int stars) {
    return std::clamp(stars, 0, 5) * 20;
}

} // namespace quavera
