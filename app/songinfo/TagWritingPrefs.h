#pragma once
// Whether edits go into the song files as well as the store, kept across runs. A song added in
// Quavera has its file written by default; a song of an iTunes library, whose file iTunes may
// share, only when the user asks for it. Ratings and play counts go into files only on request.

#include <QSettings>

namespace quavera::songinfo {

inline constexpr const char* kWriteTagsKey = "QuaveraWriteTagsIntoFiles";
inline constexpr const char* kWriteITunesTagsKey = "QuaveraWriteTagsIntoITunesFiles";
inline constexpr const char* kRatingsInFilesKey = "QuaveraRatingsAndPlayCountsInFiles";

struct TagWritingPrefs {
    bool songsAddedHere = true;
    bool iTunesSongs = false; // only with songsAddedHere
    bool ratingsAndPlayCounts = false;

    bool writesFileOf(bool addedHere) const { return songsAddedHere && (addedHere || iTunesSongs); }
};

TagWritingPrefs loadTagWritingPrefs(const QSettings& settings);
void saveTagWritingPrefs(QSettings& settings, const TagWritingPrefs& prefs);

} // namespace quavera::songinfo
