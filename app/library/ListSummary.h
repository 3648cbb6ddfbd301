#pragma once
// The status line's text for a list of songs: "2,091 songs, 5.9 days, 14.2 GB".

#include "app/library/SongObj.h"

#include <string>

namespace quavera {

std::string summarizeSongs(const SongList& songs);

// The shown list's summary, and the selection's when more than one song is selected.
std::string statusText(const SongList& shown, const SongList& selected);

// Parts of the summary, each on its own so the tests can name the cases.
std::string songCountText(std::size_t count);
std::string totalTimeText(double milliseconds);
std::string totalSizeText(double bytes);

} // namespace quavera
