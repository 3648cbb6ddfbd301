#include "app/controller/CoverArtViews.h"

#include "app/coverart/CoverPlaceholder.h"
#include "app/ui/CoverArtView.h"

#include <QLabel>

namespace quavera {

namespace {
// Twice the shown size, for sharp art on high-density screens; the pane's size is the one the
// desktop's media controls use too, so both share one cached copy.
constexpr int kSmallSide = 96;
constexpr int kPaneSide = 256;
} // namespace

CoverArtViews::CoverArtViews(Outlets& outlets, coverart::CoverArtLoader& loader)
    : o_(outlets), loader_(loader) {
    showInPane();
}

void CoverArtViews::songStarted(const SongRef& song) {
    playing_ = song;
    if (!song)
        return;
    o_.songArt->setHidden(false);
    o_.songArtM->setHidden(false);
    loader_.request(SongDisplay, song->properties().fpath, kSmallSide);
    loader_.request(MiniPlayer, song->properties().fpath, kSmallSide);
    showInPane();
}

void CoverArtViews::selectionChanged(const SongRef& selected) {
    if (selected == selected_)
        return;
    selected_ = selected;
    showInPane();
}

void CoverArtViews::showInPane() {
    const SongRef& shown = selected_ ? selected_ : playing_;
    o_.artworkCaption->setText(selected_  ? QStringLiteral("Selected Song")
                               : playing_ ? QStringLiteral("Now Playing")
                                          : QString());
    // No song asks for no file, answered in turn after any lookup still on its way.
    loader_.request(Pane, shown ? shown->properties().fpath : std::string(), kPaneSide);
}

void CoverArtViews::answer(int viewer, const QImage& image) {
    const QImage& shown =
        image.isNull() ? placeholder(viewer == Pane ? kPaneSide : kSmallSide) : image;
    CoverArtView* view = viewer == SongDisplay  ? o_.songArt
                         : viewer == MiniPlayer ? o_.songArtM
                                                : o_.artworkPane;
    view->setImage(shown);
}

const QImage& CoverArtViews::placeholder(int side) {
    auto found = placeholders_.find(side);
    if (found == placeholders_.end())
        found = placeholders_.emplace(side, coverart::coverPlaceholder(side)).first;
    return found->second;
}

} // namespace quavera
