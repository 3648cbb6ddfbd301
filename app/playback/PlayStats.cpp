/*
 * Turns the time heard into a verdict; the rule for played is tried first, so a 30 second song
 * left after 16 seconds is played, not skipped.
 */
#include "app/playback/PlayStats.h"

namespace quavera {

namespace {
constexpr double kPlayedAfterSeconds = 240.0;
constexpr double kSkippedWithinSeconds = 20.0;
} // namespace

bool heardEnoughToCount(double heardSeconds, double lengthSeconds) {
    // With no known length, four minutes decide.
    return heardSeconds >= kPlayedAfterSeconds ||
           (lengthSeconds > 0 && heardSeconds >= lengthSeconds / 2);
}

ListeningVerdict judgeListening(double heardSeconds, double lengthSeconds, bool reachedEnd) {
    if (reachedEnd || heardEnoughToCount(heardSeconds, lengthSeconds))
        return ListeningVerdict::Played;
    if (heardSeconds < kSkippedWithinSeconds)
        return ListeningVerdict::Skipped;
    return ListeningVerdict::None;
}

} // namespace quavera
