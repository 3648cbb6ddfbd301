/*
 * Loads and saves the three tag writing switches through QSettings, using the same key for each in
 * both directions.
 */
#include "app/songinfo/TagWritingPrefs.h"

namespace quavera::songinfo {

TagWritingPrefs loadTagWritingPrefs(const QSettings& settings) {
    TagWritingPrefs prefs;
    // The freshly built struct's own value serves as the fallback, so a key not yet stored leaves
    // the default in place.
    prefs.songsAddedHere = settings.value(kWriteTagsKey, prefs.songsAddedHere).toBool();
    prefs.iTunesSongs = settings.value(kWriteITunesTagsKey, prefs.iTunesSongs).toBool();
    prefs.ratingsAndPlayCounts =
        settings.value(kRatingsInFilesKey, prefs.ratingsAndPlayCounts).toBool();
    return prefs;
}

void saveTagWritingPrefs(QSettings& settings, const TagWritingPrefs& prefs) {
    settings.setValue(kWriteTagsKey, prefs.songsAddedHere);
    settings.setValue(kWriteITunesTagsKey, prefs.iTunesSongs);
    settings.setValue(kRatingsInFilesKey, prefs.ratingsAndPlayCounts);
}

} // namespace quavera::songinfo
