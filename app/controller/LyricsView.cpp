/*
 * Keeps the lyrics panel in step with the player by comparing two paths: the playing song's and
 * the one whose lyrics were last accepted. A difference while the panel is shown leads to a
 * request, and the loader's answer fills the panel. The timer runs only for synced lyrics in a
 * shown panel, moving the highlight from the player's position.
 */
#include "app/controller/LyricsView.h"

#include "app/playback/Player.h"
#include "app/ui/LyricsPanel.h"

namespace quavera {

namespace {
// Often enough that a highlight is never a word late.
constexpr int kFollowMs = 100;
} // namespace

LyricsView::LyricsView(LyricsPanel& panel, Player& player, QObject* parent)
    : QObject(parent), panel_(panel), player_(player),
      loader_([this](const std::string& path, const lyrics::Lyrics& read) { answer(path, read); }) {
    follow_.setInterval(kFollowMs);
    connect(&follow_, &QTimer::timeout, this, &LyricsView::follow);
    connect(&panel_, &LyricsPanel::lineClicked, this, &LyricsView::playFromLine);
}

void LyricsView::setShown(bool shown) {
    shown_ = shown;
    panel_.setVisible(shown);
    if (!shown) {
        follow_.stop();
        return;
    }
    // Lyrics already accepted for this song are kept while hidden, so only the timer restarts.
    // With no song, request() runs just to show its message.
    if (shownPath_ != songPath_ || songPath_.empty())
        request();
    else if (lyrics_.synced())
        follow_.start();
}

void LyricsView::songStarted(const SongRef& song) {
    songPath_ = song ? song->properties().fpath : std::string();
    if (shown_ && songPath_ != shownPath_)
        request();
}

void LyricsView::request() {
    follow_.stop();
    lyrics_ = {};
    shownPath_.clear();
    if (songPath_.empty()) {
        panel_.showMessage(tr("Play a song to see its words here."));
        return;
    }
    panel_.showMessage(tr("Looking for lyrics…"));
    loader_.request(songPath_);
}

void LyricsView::answer(const std::string& songPath, const lyrics::Lyrics& read) {
    // An answer for a song that has since been replaced is dropped.
    if (songPath != songPath_)
        return;
    // Set even when the lyrics turn out empty, so that showing the panel again does not read the
    // same file again.
    shownPath_ = songPath;
    lyrics_ = read;
    if (lyrics_.empty()) {
        panel_.showMessage(tr("No lyrics for this song."));
        return;
    }
    std::vector<LyricsPanelLine> lines;
    lines.reserve(lyrics_.lines.size());
    for (const lyrics::LyricLine& line : lyrics_.lines)
        lines.push_back({QString::fromStdString(line.text), line.ms.has_value()});
    panel_.showLines(lines);
    if (shown_ && lyrics_.synced()) {
        follow();
        follow_.start();
    }
}

int64_t LyricsView::playedMs() const {
    const int32_t scale = player_.timeScale();
    // At 44100 units a second, position 66150 gives 1500 ms. Widening first matters: 32 bits would
    // overflow after about 48 seconds at that scale.
    return scale > 0 ? int64_t{player_.movieTime()} * 1000 / scale : 0;
}

void LyricsView::follow() {
    if (player_.song() && player_.song()->properties().fpath == shownPath_)
        panel_.setCurrentLine(lyrics_.lineAt(playedMs()));
}

void LyricsView::playFromLine(int row) {
    if (row < 0 || row >= static_cast<int>(lyrics_.lines.size()) || !lyrics_.lines[row].ms)
        return;
    if (!player_.song() || player_.song()->properties().fpath != shownPath_)
        return;
    // The reverse of playedMs(): 1500 ms at scale 44100 is 66150. The result is capped at the
    // duration before it is narrowed to 32 bits.
    const int64_t frames = *lyrics_.lines[row].ms * player_.timeScale() / 1000;
    player_.seekTo(static_cast<int32_t>(std::min<int64_t>(frames, player_.movieDuration())));
    // Moves the highlight at once instead of at the next tick.
    follow();
}

} // namespace quavera
