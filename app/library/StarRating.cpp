#include "app/library/StarRating.h"

#include <algorithm>

namespace quavera {

int starsAt(int x) {
    if (x < kFirstStarLeft)
        return 0;
    return std::min((x - kFirstStarLeft) / kStarPitch + 1, 5);
}

int ratingForStars(int stars) {
    return std::clamp(stars, 0, 5) * 20;
}

} // namespace quavera
