#pragma once
// LRC, the text form synced lyrics travel in:
//   [ti:Title]            an ID tag: not sung, not shown ([offset:+250] shifts every stamp)
//   [00:12.30]Words       a line and the moment it is sung (minutes:seconds.hundredths)
//   [00:12.30][01:02.00]  one line sung at two moments
//   <00:12.80>            a word's own stamp inside a line (enhanced LRC), dropped
// Text without any stamp is unsynced lyrics, one line each. A line that only looks like a stamp
// is kept as text: damaged files still show every word.

#include "app/lyrics/Lyrics.h"

#include <string_view>

namespace quavera::lyrics {

// text: UTF-8 (see textFromBytes), any line ends (LF, CRLF, CR), a byte order mark allowed.
Lyrics parseLrc(std::string_view text);

} // namespace quavera::lyrics
