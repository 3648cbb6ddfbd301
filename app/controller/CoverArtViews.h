#pragma once
// The cover art the windows show: the playing song's beside its title in the song display and
// in the mini player; in the artwork pane the selected song's, or the playing one's when no
// song is selected (the pane's caption says which). A song without art shows the placeholder.

#include "app/coverart/CoverArtLoader.h"
#include "app/library/SongObj.h"
#include "app/ui/Outlets.h"

#include <QImage>
#include <map>

namespace quavera {

class CoverArtViews {
public:
    // The loader's viewers 0 to lastViewer are these windows'.
    static constexpr int lastViewer = 2;

    CoverArtViews(Outlets& outlets, coverart::CoverArtLoader& loader);

    void songStarted(const SongRef& song);
    // selected: the song table's selected song, or null.
    void selectionChanged(const SongRef& selected);
    void answer(int viewer, const QImage& image);

private:
    enum Viewer { SongDisplay, MiniPlayer, Pane };

    void showInPane();
    const QImage& placeholder(int side);

    Outlets& o_;
    SongRef playing_;
    SongRef selected_;
    std::map<int, QImage> placeholders_; // by side
    coverart::CoverArtLoader& loader_;
};

} // namespace quavera
