/*
 * Plays one song at a time and decides what follows it. load() opens song_, starts it and the
 * timers, and has prepareNext() line up the next movie; tick() then follows a hand-over, ends a
 * finished song or lines up anew when plans changed. order_ holds playing list indices in playing
 * order, place_ is the position in it and cSR_ the current list index, while the prepared fields
 * describe the song lined up. When a song from the list will not play, the look goes on through
 * lookingAt_, with the file check answering through foundPresent().
 */
#include "app/playback/Player.h"

#include "app/library/SongFiles.h"
#include "app/playback/SongLoudness.h"
#include "platform/core/ImageNames.h"

#include <QObject>
#include <algorithm>
#include <chrono>
#include <numeric>

namespace quavera {

namespace {

std::int64_t secondsSince1970() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

// A timer can be replaced from within its own timeout, as when tick() ends a song and load()
// schedules anew. Deleting it there would destroy the object whose signal is running, so it is
// stopped and left to the event loop.
void Player::DeleteLater::operator()(QTimer* timer) const {
    timer->stop();
    timer->deleteLater();
}

Player::Player(PlayerOutlets& outlets, SongList& records, MovieOpener& movies, SongFileCheck& files)
    : o_(outlets), records_(records), movies_(movies), files_(files) {}

Player::~Player() = default;

int32_t Player::count() const {
    return int32_t(playingList_.size());
}

// The unplayable mark stays until the song plays again.
void Player::setStatusImage(std::string_view imageName) {
    if (!song_)
        return;
    // This works on song_, so the old song's image has to be cleared before song_ is set to
    // another.
    Image& shown = song_->properties().i;
    if (shown.name == images::unplayable && imageName != images::VolumeHigh)
        return;
    shown = Image{std::string(imageName)};
}

// The song asked for does not decode: marked, and the user told.
void Player::cannotPlay() {
    markUnplayable();
    o_.mainList->reloadData();
    o_.notice->songCannotPlay(song_->properties().name, Unplayable::SoundUnreadable);
}

void Player::markUnplayable() {
    if (!song_)
        return;
    song_->properties().i = Image{images::unplayable};
    // A song that fails to play may have lost its file: the song table shows it missing.
    recheckSongFile(*song_);
}

int32_t Player::indexOfSong() const {
    const auto found = std::find(records_.begin(), records_.end(), song_);
    return found == records_.end() ? -1 : int32_t(found - records_.begin());
}

Player::Timer Player::schedule(int milliseconds, void (Player::*operation)()) {
    Timer scheduled(new QTimer);
    scheduled->setInterval(milliseconds);
    QObject::connect(scheduled.get(), &QTimer::timeout,
                     [this, operation] { (this->*operation)(); });
    scheduled->start();
    return scheduled;
}

void Player::setPlayImages(const char* imageName) {
    o_.playButton->setImage(imageName);
    o_.playButtonM->setImage(imageName);
    if (std::string_view(imageName) == images::play)
        o_.playButtonM->setAlternateImage(images::play_blue);
}

// Just the flag and the button change here. ensureOrder() notices on its next call that order_ was
// made for the other setting, and a tick lines up again if another song is now due.
void Player::setShuffle(bool on) {
    shuffle_ = on;
    o_.bShuffle->setOn(on);
}

void Player::setRepeat(bool on) {
    repeat_ = on;
    o_.bRepeat->setOn(on);
}

// A shuffled order plays every song once; `first` leads it, or else it does
// not start with `notFirst`, so no song plays twice in a row across a repeat.
std::vector<int32_t> Player::drawOrder(int32_t first, int32_t notFirst) {
    const int32_t n = count();
    std::vector<int32_t> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random_);
    // `first` is swapped to the front: 2 0 3 1 with 3 first becomes 3 0 2 1. Otherwise an unwanted
    // front song trades places with a random later one, which needs more than one song. -1 matches
    // no index and switches either rule off.
    if (first >= 0 && first < n)
        std::iter_swap(order.begin(), std::find(order.begin(), order.end(), first));
    else if (n > 1 && order.front() == notFirst)
        std::swap(order[0], order[size_t(1 + random_() % uint32_t(n - 1))]);
    return order;
}

void Player::newOrder(int32_t first, int32_t notFirst) {
    order_ = drawOrder(first, notFirst);
    nextOrder_.clear();
    place_ = 0;
    orderShuffled_ = true;
}

// The order drawn ahead for the next song to join the current one gaplessly is the
// one that plays.
void Player::beginNextPass() {
    if (orderShuffled_ && nextOrder_.size() == order_.size()) {
        order_ = std::move(nextOrder_);
        nextOrder_.clear();
        place_ = 0;
    } else if (orderShuffled_) {
        newOrder(-1, cSR_);
    } else {
        place_ = 0;
    }
}

int32_t Player::songIndexAt(int32_t place) const {
    // Place n, one past the end, stands for the first song of the next shuffled order: with 5
    // songs, place 5 reads nextOrder_, which must have been drawn.
    return place < count() ? order_[size_t(place)] : nextOrder_.front();
}

void Player::ensureOrder() {
    const int32_t n = count();
    // Another list of the same length would look up to date here, so code that swaps one in clears
    // order_ too.
    if (int32_t(order_.size()) == n && orderShuffled_ == shuffle_)
        return;
    if (shuffle_) {
        newOrder(cSR_, -1);
        return;
    }
    order_.resize(size_t(n));
    std::iota(order_.begin(), order_.end(), 0);
    nextOrder_.clear();
    orderShuffled_ = false;
    // -1 means before the first song, so the next place is 0.
    place_ = std::clamp(cSR_, int32_t(-1), n - 1);
}

void Player::startChosen(const SongList& list, int32_t index) {
    SongObj& chosen = *list[size_t(index)];
    // Only this one file is looked at: a missing song is named, and what plays plays on.
    if (files_.isMissing(chosen.properties().fpath)) {
        chosen.fileState = SongObj::FileState::Missing;
        o_.mainList->reloadData();
        o_.notice->songCannotPlay(chosen.properties().name, Unplayable::FileMissing);
        return;
    }
    if (song_) {
        setStatusImage({});
        o_.mainList->reloadData();
    }
    startFromList(list, index);
}

void Player::startFromList(const SongList& list, int32_t index) {
    stopLooking();
    // A copy, so the list goes on as it was started whatever happens to records_ later. List and
    // index have to be set before ensureOrder(), which builds the order around them.
    playingList_ = list;
    cSR_ = index;
    currentFromQueue_ = false;
    order_.clear();
    ensureOrder();
    song_ = playingList_[size_t(cSR_)];
    if (load())
        return;
    cannotPlay();
}

void Player::playOn(bool forward, bool wrap) {
    stopLooking();
    // True when the candidates cover every song, so that finding none means the whole list cannot
    // play. After a song that ended there is no wrap, and without repeat the look stops at the end
    // of the order.
    lookingAtWholePass_ = !forward || wrap || repeat_;
    lookingAt_ = candidatesAfterCurrent(forward, wrap);
    passedOverMissing_ = false;
    tryNextCandidate();
}

// Each song once: forward to the end of the order, then through the next pass (a new order
// when shuffled) up to the current song; back to the start, then from the end.
std::vector<Player::Candidate> Player::candidatesAfterCurrent(bool forward, bool wrap) {
    ensureOrder();
    const int32_t n = count();
    std::vector<Candidate> candidates;
    if (n == 0)
        return candidates;
    candidates.reserve(size_t(n));
    // Keeps a song from the rest of this order from coming again in the next pass. Unshuffled, 0 1
    // 2 3 at place 1 gives 2 3, then 0 1 from the next pass, so the current song comes last.
    std::vector<bool> taken(static_cast<size_t>(n), false);
    const auto take = [&](int32_t index, bool nextPass) {
        if (!taken[size_t(index)]) {
            taken[size_t(index)] = true;
            candidates.push_back({index, nextPass});
        }
    };
    if (!forward) {
        // Back from place 1 of 4 this starts at 0 and gives places 0 3 2 1; from place 0 or -1 it
        // starts at the last.
        const int32_t start = place_ - 1 < 0 || place_ - 1 >= n ? n - 1 : place_ - 1;
        for (int32_t k = 0; k < n; ++k)
            take(order_[size_t((start - k + n) % n)], false);
        return candidates;
    }
    for (int32_t place = place_ + 1; place < n; ++place)
        take(order_[size_t(place)], false);
    if (!wrap && !repeat_)
        return candidates;
    // Drawn now, it is the one that follows the last song of this order.
    if (orderShuffled_ && int32_t(nextOrder_.size()) != n)
        nextOrder_ = drawOrder(-1, order_.back());
    const std::vector<int32_t>& next = orderShuffled_ ? nextOrder_ : order_;
    for (const int32_t index : next)
        take(index, true);
    return candidates;
}

void Player::tryNextCandidate() {
    if (nextLook_ >= lookingAt_.size()) {
        foundNothing();
        return;
    }
    const Candidate candidate = lookingAt_[nextLook_++];
    SongObj& song = *playingList_[size_t(candidate.index)];
    if (files_.isMissing(song.properties().fpath)) {
        song.fileState = SongObj::FileState::Missing;
        passedOverMissing_ = true;
    } else {
        // The place moves before load(), which reads cSR_ and lines up the song after this place.
        moveTo(candidate);
        song_ = playingList_[size_t(cSR_)];
        if (load()) {
            stopLooking();
            return;
        }
        markUnplayable();
    }
    o_.mainList->reloadData();
    lookFurther();
}

// Asks about all remaining files in one go. The answer counts from nextLook_, so that must not
// move until foundPresent() gets it or the look is cancelled.
void Player::lookFurther() {
    if (nextLook_ >= lookingAt_.size()) {
        foundNothing();
        return;
    }
    std::vector<std::string> paths;
    paths.reserve(lookingAt_.size() - nextLook_);
    for (size_t i = nextLook_; i < lookingAt_.size(); ++i)
        paths.push_back(playingList_[size_t(lookingAt_[i].index)]->properties().fpath);
    files_.findFirstPresent(std::move(paths), [this](int found) { foundPresent(found); });
}

// `found` counts from nextLook_; below 0, none of the files is there. With nextLook_ 2 and `found`
// 3, candidates 2 to 4 are marked missing and the look goes on at 5; with none there it runs off
// the end into foundNothing().
void Player::foundPresent(int found) {
    const size_t end = found < 0 ? lookingAt_.size() : nextLook_ + size_t(found);
    if (end == nextLook_) {
        tryNextCandidate();
        return;
    }
    for (size_t i = nextLook_; i < end; ++i)
        playingList_[size_t(lookingAt_[i].index)]->fileState = SongObj::FileState::Missing;
    passedOverMissing_ = true;
    nextLook_ = end;
    o_.mainList->reloadData();
    tryNextCandidate();
}

void Player::foundNothing() {
    const bool wholePass = lookingAtWholePass_;
    const Unplayable why =
        passedOverMissing_ ? Unplayable::FileMissing : Unplayable::SoundUnreadable;
    stopLooking();
    if (playing_ || paused_)
        stop();
    endOfList();
    // A partial look that finds nothing is the normal end of the list and gives no notice.
    // nothingPlayable_ holds until a song loads.
    if (!wholePass)
        return;
    nothingPlayable_ = true;
    o_.notice->listCannotPlay(why);
}

// The question is cancelled too, so that no late answer is read against a cleared list.
void Player::stopLooking() {
    files_.cancel();
    lookingAt_.clear();
    nextLook_ = 0;
}

void Player::moveTo(const Candidate& candidate) {
    ensureOrder();
    if (candidate.nextPass)
        beginNextPass();
    // Searched for, since beginNextPass() may have put another order in place. The list must not
    // be empty here.
    const auto at = std::find(order_.begin(), order_.end(), candidate.index);
    place_ = at == order_.end() ? 0 : int32_t(at - order_.begin());
    cSR_ = order_[size_t(place_)];
    currentFromQueue_ = false;
}

void Player::rememberHeard() {
    if (heardSong_)
        queue_.remember(heardSong_, heardIndex_);
    heardSong_ = nullptr;
}

// Songs that are missing or do not load are gone from Up Next, as takeFirst() has removed them,
// and the loop tries the next. place_ is not touched, so the playing list later goes on from where
// it was left.
bool Player::playUpNext() {
    while (std::optional<SongRef> next = queue_.takeFirst()) {
        SongObj& song = **next;
        if (files_.isMissing(song.properties().fpath)) {
            song.fileState = SongObj::FileState::Missing;
            o_.mainList->reloadData();
            continue;
        }
        stopLooking();
        song_ = *next;
        currentFromQueue_ = true;
        if (load())
            return true;
        markUnplayable();
        o_.mainList->reloadData();
    }
    return false;
}

// Lists what follows the current song, with the playing list index that playAheadAt() takes.
// Unshuffled with repeat on, 5 songs at place 3 give 4, then 0 1 2 3; a shuffled list adds its
// next pass only once that has been drawn.
std::vector<std::pair<SongRef, int>> Player::songsAhead(std::size_t atMost) {
    ensureOrder();
    std::vector<std::pair<SongRef, int>> ahead;
    const int32_t n = count();
    const auto take = [&](int32_t index) {
        if (ahead.size() < atMost)
            ahead.emplace_back(playingList_[size_t(index)], index);
    };
    for (int32_t place = std::max(place_ + 1, 0); place < n; ++place)
        take(order_[size_t(place)]);
    if (!repeat_)
        return ahead;
    if (!orderShuffled_) {
        for (int32_t place = 0; place <= std::min(place_, n - 1); ++place)
            take(order_[size_t(place)]);
    } else if (int32_t(nextOrder_.size()) == n) {
        for (const int32_t index : nextOrder_)
            take(index);
    }
    return ahead;
}

void Player::startOutsideList(const SongRef& song) {
    setStatusImage({});
    stopLooking();
    song_ = song;
    currentFromQueue_ = true;
    if (load())
        return;
    cannotPlay();
}

void Player::playQueuedAt(int index) {
    if (index < 0 || size_t(index) >= queue_.upNext().size())
        return;
    const SongRef song = queue_.upNext()[size_t(index)];
    queue_.remove({index});
    startOutsideList(song);
}

void Player::playHistoryAt(int index) {
    if (index < 0 || size_t(index) >= queue_.history().size())
        return;
    startOutsideList(queue_.history()[size_t(index)].song);
}

void Player::playAheadAt(int listIndex) {
    if (listIndex < 0 || listIndex >= count())
        return;
    setStatusImage({});
    stopLooking();
    moveTo({listIndex, false});
    song_ = playingList_[size_t(cSR_)];
    if (load())
        return;
    cannotPlay();
}

int32_t Player::indexInPlayingList(const PlayedSong& played) const {
    // The remembered index is tried first, because a song can stand in the list more than once;
    // the search is for a list that has changed since. -1 stays -1: that song was played from
    // outside the list, even if the list holds it too.
    if (played.listIndex >= 0 && played.listIndex < count() &&
        playingList_[size_t(played.listIndex)] == played.song)
        return played.listIndex;
    if (played.listIndex < 0)
        return -1;
    const auto found = std::find(playingList_.begin(), playingList_.end(), played.song);
    return found == playingList_.end() ? -1 : int32_t(found - playingList_.begin());
}

// The song left goes back where it came from, so Next returns to it: to the front of Up Next,
// or one place back in the playing list's order.
bool Player::goBackInHistory() {
    std::optional<PlayedSong> last;
    while ((last = queue_.takeLastPlayed())) {
        if (!files_.isMissing(last->song->properties().fpath))
            break;
        last->song->fileState = SongObj::FileState::Missing;
        o_.mainList->reloadData();
    }
    if (!last)
        return false;
    stopLooking();
    // Has to come before currentFromQueue_ and song_ change below.
    if (song_ && currentFromQueue_)
        queue_.putFirst(song_);
    const int32_t index = indexInPlayingList(*last);
    if (index >= 0) {
        moveTo({index, false});
    } else {
        // The song left came from the list and the one returned to did not. At place 4 this goes
        // back to 3, so Next plays place 4 again.
        if (song_ && !currentFromQueue_ && place_ >= 0)
            --place_;
        currentFromQueue_ = true;
    }
    song_ = last->song;
    // Not remembered: with the song left added to the history, Previous would swap between the
    // same two songs.
    if (load(false))
        return true;
    cannotPlay();
    // True even so: the step back was taken, and prevSong() must not look for another song.
    return true;
}

std::unique_ptr<PlayerMovie> Player::openSong(const SongRef& song) {
    auto movie = movies_.open(song->properties().fpath);
    if (movie)
        applyLoudness(*movie);
    return movie;
}

LoudnessTags Player::loudnessTagsOf(const PlayerMovie& movie) {
    return loudnessTagsFrom([&movie](const std::string& key) { return movie.tag(key); });
}

void Player::applyLoudness(PlayerMovie& movie) const {
    movie.setGain(float(loudnessFactor(loudnessTagsOf(movie), loudness_)));
}

// The song lined up to follow keeps its place: taking it out to re-gain it could meet the
// moment it takes over, and lose it.
void Player::setLoudnessSettings(const LoudnessSettings& settings) {
    loudness_ = settings;
    PlayerMovie* current = audioPlayer_.movie();
    if (!current)
        return;
    applyLoudness(*current);
    // The lined up movie belongs to the current one and its tags cannot be read from here, so
    // those kept by prepareNext() are used.
    if (prepared_)
        current->setNextGain(float(loudnessFactor(preparedLoudness_, loudness_)));
}

void Player::setCrossfadeSettings(const CrossfadeSettings& settings) {
    crossfade_ = settings;
    // The fade length is handed over together with the next movie, so that movie has to be lined
    // up again.
    if (playing_ || paused_)
        prepareNext();
}

bool Player::load(bool remember) {
    // First, while the old movie is still there to tell its time.
    countListening(false);
    if (remember)
        rememberHeard();
    heardSong_ = nullptr;
    // The song that plays is kept until the new one starts, to fade under its start.
    std::unique_ptr<PlayerMovie> leaving =
        playing_ && crossfade_.fadeOnSkip ? audioPlayer_.takeMovie() : nullptr;
    if (playing_)
        stop();
    prepared_ = nullptr;
    preparedFromQueue_ = false;
    preparedPlace_ = -1;
    auto movie = openSong(song_);
    if (!movie) {
        audioPlayer_.setMovie(nullptr);
        playing_ = 0;
        paused_ = 0;
        return false;
    }
    audioPlayer_.setMovie(std::move(movie));
    audioPlayer_.setVolume(volume_);
    if (leaving)
        audioPlayer_.movie()->startAfter(*leaving, CrossfadeSettings::skipFadeSeconds);
    else
        audioPlayer_.start();
    leaving.reset();
    setPlayImages(images::pausenew);
    for (SliderControl* position : {o_.slider, o_.sliderM}) {
        position->setHidden(false);
        position->setMaxValue(double(movieDuration()));
    }
    paused_ = 0;
    playing_ = 1;
    nothingPlayable_ = false;
    heardSong_ = song_;
    // -1 marks a song from outside the list, so that going back does not look for a place in it.
    heardIndex_ = currentFromQueue_ ? -1 : cSR_;
    counted_ = false;
    showCurrentSong(song_->properties().name);
    o_.notice->songPlays();
    timeTick_ = schedule(1000, &Player::refreshTime);
    timer_ = schedule(100, &Player::tick);
    // Last, since it needs the current movie in place to line the next one up behind it.
    prepareNext();
    return true;
}

void Player::showCurrentSong(const std::string& theSongName) {
    o_.playButtonM->setEnabled(true);
    o_.songTextM->setStringValue(theSongName);
    o_.songTextM->setHidden(false);
    o_.playButton->setEnabled(true);
    o_.screenLogo->setHidden(true);
    o_.songText->setStringValue(theSongName);
    o_.songText->setHidden(false);
    o_.currentSongMI->setAttributedTitle(theSongName + " - " +
                                         (song_ ? song_->properties().artist : std::string()));
    setStatusImage(images::VolumeHigh);
    o_.mainList->reloadData();
    const int32_t row = indexOfSong();
    if (row >= 0)
        o_.mainList->scrollRowToVisible(row);
    if (songShown_)
        songShown_(song_);
}

void Player::playSelected(const TableControl* sender) {
    // A click on the list that hit no row plays nothing; other senders play the selection.
    if (sender == o_.mainList && o_.mainList->clickedRow() == -1)
        return;
    if (records_.empty())
        return;
    if (o_.mainList->numberOfSelectedRows() == 0)
        o_.mainList->selectRow(0, false);
    const int row = o_.mainList->selectedRow();
    if (row >= 0 && row < int32_t(records_.size()))
        startChosen(records_, row);
}

void Player::playList(SongList songs, int32_t index) {
    if (index < 0 || index >= int32_t(songs.size()))
        return;
    startChosen(songs, index);
}

void Player::play_pause() {
    if (playing_) {
        // A look still running could otherwise start another song after the pause.
        stopLooking();
        audioPlayer_.stop();
        setPlayImages(images::play);
        paused_ = 1;
        playing_ = 0;
        setStatusImage(images::VolumeLow);
        o_.mainList->reloadData();
        o_.playButton->setEnabled(true);
    } else if (paused_) {
        audioPlayer_.start();
        setStatusImage(images::VolumeHigh);
        o_.mainList->reloadData();
        o_.playButton->setEnabled(true);
        setPlayImages(images::pausenew);
        playing_ = 1;
        paused_ = 0;
    } else {
        // Nothing is loaded: the selected row starts, or the first when none is selected.
        if (records_.empty())
            return;
        if (o_.mainList->numberOfSelectedRows() == 0)
            o_.mainList->selectRow(0, false);
        const int row = o_.mainList->selectedRow();
        if (row >= 0 && row < int32_t(records_.size()))
            startChosen(records_, row);
    }
}

// Unloads the movie, and the one lined up with it, but leaves song_ and the timers. A caller that
// wants no more ticks resets timer_ itself.
void Player::stop() {
    // Judged before the movie goes, as its time is read; a song judged already is not judged
    // twice.
    countListening(false);
    setStatusImage({});
    o_.mainList->reloadData();
    audioPlayer_.stop();
    audioPlayer_.setMovie(nullptr);
    prepared_ = nullptr;
    preparedFromQueue_ = false;
    preparedPlace_ = -1;
    playing_ = 0;
    paused_ = 0;
}

void Player::stopAndStayStopped() {
    stopLooking();
    // Without a movie isDone() is true, so another tick would take the song for ended and play on.
    timer_.reset();
    stop();
    setPlayImages(images::play);
    // The knobs go back with the time display, which reads 00:00 without a song.
    o_.slider->setIntValue(0);
    o_.sliderM->setIntValue(0);
    refreshTime();
}

void Player::endOfList() {
    timer_.reset();
    playing_ = 0;
    paused_ = 0;
    setPlayImages(images::play);
}

void Player::nextSong() {
    setStatusImage({});
    if (playUpNext())
        return;
    if (playingList_.empty()) {
        if (records_.empty())
            return;
        // The playing list is empty, so records_ takes its place with row 0 as the current song.
        // Unshuffled, Next then tries row 1 first and prevSong() the last row.
        playingList_ = records_;
        cSR_ = 0;
        order_.clear();
    }
    playOn(true, true);
}

void Player::prevSong() {
    const int32_t scale = timeScale();
    if (audioPlayer_.movie() && scale > 0 && movieTime() >= restartAfterSeconds * scale) {
        seekTo(0);
        if (paused_)
            play_pause();
        return;
    }
    setStatusImage({});
    if (goBackInHistory())
        return;
    if (playingList_.empty()) {
        if (records_.empty())
            return;
        playingList_ = records_;
        cSR_ = 0;
        order_.clear();
    }
    playOn(false, true);
}

void Player::removeFromPlayingList(const SongList& removed) {
    ensureOrder();
    // Maps old indices to new ones, -1 for removed. With B taken from A B C this is 0 -1 1; the
    // order 2 0 1 becomes 1 0, and if B was current at place 2, place_ falls back to 1, so that
    // what came after B comes next.
    std::vector<int32_t> newIndex(playingList_.size(), -1);
    SongList kept;
    for (size_t i = 0; i < playingList_.size(); ++i) {
        if (std::find(removed.begin(), removed.end(), playingList_[i]) != removed.end())
            continue;
        newIndex[i] = int32_t(kept.size());
        kept.push_back(playingList_[i]);
    }
    const int32_t oldCount = count();
    std::vector<int32_t> order;
    int32_t place = -1;    // the last kept place at or before the current one
    int32_t prepared = -1; // the prepared song's place, if it is kept
    for (int32_t k = 0; k < int32_t(order_.size()); ++k) {
        const int32_t index = newIndex[size_t(order_[size_t(k)])];
        if (index < 0)
            continue;
        order.push_back(index);
        if (k <= place_)
            place = int32_t(order.size()) - 1;
        if (k == preparedPlace_)
            prepared = int32_t(order.size()) - 1;
    }
    std::vector<int32_t> nextOrder;
    for (const int32_t index : nextOrder_) {
        if (newIndex[size_t(index)] >= 0)
            nextOrder.push_back(newIndex[size_t(index)]);
    }
    // A prepared place of n meant the first song of the next order, so it becomes the new n, if
    // that song is kept.
    if (preparedPlace_ == oldCount && !nextOrder_.empty() && newIndex[size_t(nextOrder_[0])] >= 0)
        prepared = int32_t(order.size());
    playingList_ = std::move(kept);
    order_ = std::move(order);
    nextOrder_ = std::move(nextOrder);
    place_ = place;
    cSR_ = place_ >= 0 ? order_[size_t(place_)] : -1;
    // What comes next is lined up in place of the prepared song, unless that one takes over
    // meanwhile: then the tick follows it, at its new place (or, removed, after the current
    // one's).
    preparedPlace_ = prepared;
    if (playing_ || paused_)
        prepareNext();
    if (isLookingForASong())
        lookAgainAfterRemoval(newIndex);
}

// The candidates hold indices of the old list. Those already tried are left out, the rest are
// renumbered, and the files are asked about afresh because an answer would count along the old
// candidates.
void Player::lookAgainAfterRemoval(const std::vector<int32_t>& newIndex) {
    std::vector<Candidate> kept;
    for (size_t i = nextLook_; i < lookingAt_.size(); ++i) {
        const int32_t index = newIndex[size_t(lookingAt_[i].index)];
        if (index >= 0)
            kept.push_back({index, lookingAt_[i].nextPass});
    }
    lookingAt_ = std::move(kept);
    nextLook_ = 0;
    lookFurther();
}

// Gives the place that follows in order_, -1 when the list ends there, or n for the next shuffled
// order. With 3 songs at place 2 and repeat on, that is 0 unshuffled and 3 shuffled.
int32_t Player::upcomingPlace() {
    ensureOrder();
    const int32_t n = count();
    if (place_ + 1 < n)
        return place_ + 1;
    if (n == 0 || !repeat_)
        return -1;
    if (!orderShuffled_)
        return 0;
    // A repeat of a shuffled list draws its next order now, so that its first song can be
    // lined up: place n stands for that song.
    if (int32_t(nextOrder_.size()) != n)
        nextOrder_ = drawOrder(-1, cSR_);
    return n;
}

// Up Next goes before the playing list. For the list both place and song are compared, since a
// song can stand at several places; with nothing due, -1 on both sides counts as prepared.
bool Player::upcomingIsPrepared() {
    if (!queue_.upNext().empty())
        return preparedFromQueue_ && prepared_ == queue_.upNext().front();
    const int32_t upcoming = upcomingPlace();
    return !preparedFromQueue_ && upcoming == preparedPlace_ &&
           (upcoming < 0 || playingList_[size_t(songIndexAt(upcoming))] == prepared_);
}

void Player::prepareNext() {
    PlayerMovie* current = audioPlayer_.movie();
    if (!current)
        return;
    const bool fromQueue = !queue_.upNext().empty();
    const int32_t place = fromQueue ? -1 : upcomingPlace();
    const SongRef song = fromQueue    ? queue_.upNext().front()
                         : place >= 0 ? playingList_[size_t(songIndexAt(place))]
                                      : nullptr;
    std::unique_ptr<PlayerMovie> next;
    // A song that cannot be opened ahead leaves `next` empty, and that takes away what was lined
    // up before. The song is then tried from songEnded() once the current one ends.
    if (song && song->fileState != SongObj::FileState::Missing &&
        movies_.opensAlongside(song->properties().fpath))
        next = openSong(song);
    const LoudnessTags tags = next ? loudnessTagsOf(*next) : LoudnessTags{};
    const double fade = next ? fadeInto(song, *next) : 0.0;
    // The song lined up before may have taken over meanwhile: then it stays, the tick
    // follows it and prepares again from there.
    if (!current->setNextMovie(std::move(next), fade))
        return;
    // Kept even when no movie was lined up; otherwise each tick would find the song unprepared and
    // try to open it again.
    prepared_ = song;
    preparedPlace_ = place;
    preparedFromQueue_ = fromQueue;
    preparedLoudness_ = tags;
}

double Player::fadeInto(const SongRef& next, const PlayerMovie& nextMovie) const {
    const auto seconds = [](const PlayerMovie& movie) {
        return movie.timeScale() > 0 ? double(movie.duration()) / movie.timeScale() : 0.0;
    };
    const PlayerMovie* current = audioPlayer_.movie();
    if (!current || !song_ || !next)
        return 0.0;
    return fadeSecondsBetween(crossfade_, song_->properties(), seconds(*current),
                              next->properties(), seconds(nextMovie));
}

void Player::followHandOver() {
    // The next movie plays already, so nothing is loaded or started here: the state catches up
    // with it. The old song is counted, remembered and loses its image first, while song_ and
    // heardSong_ still name it.
    auto next = audioPlayer_.movie()->takeNextMovie();
    countListening(true);
    rememberHeard();
    setStatusImage({});
    audioPlayer_.setMovie(std::move(next));
    if (PlayerMovie* now = audioPlayer_.movie())
        applyLoudness(*now);
    if (preparedFromQueue_) {
        // Taken out of Up Next meanwhile, it still plays: it has begun.
        if (!queue_.upNext().empty() && queue_.upNext().front() == prepared_)
            queue_.takeFirst();
    } else {
        // A place past the end is the first of the next order. -1 means the song was removed from
        // the list, and place_ stays.
        if (preparedPlace_ >= count())
            beginNextPass();
        else if (preparedPlace_ >= 0)
            place_ = preparedPlace_;
        cSR_ = place_ >= 0 && place_ < count() ? order_[size_t(place_)] : -1;
    }
    currentFromQueue_ = preparedFromQueue_;
    song_ = prepared_;
    prepared_ = nullptr;
    preparedPlace_ = -1;
    preparedFromQueue_ = false;
    heardSong_ = song_;
    heardIndex_ = currentFromQueue_ ? -1 : cSR_;
    counted_ = false;
    for (SliderControl* position : {o_.slider, o_.sliderM})
        position->setMaxValue(double(movieDuration()));
    showCurrentSong(song_->properties().name);
    prepareNext();
}

void Player::songEnded() {
    // Before stop(), which would count the song as left early.
    countListening(true);
    timer_.reset();
    stop();
    if (!playUpNext())
        playOn(true, false);
}

void Player::countListening(bool reachedEnd) {
    if (counted_ || !heardSong_)
        return;
    // Set whatever the verdict, so one start is judged once, whichever of tick(), stop() or load()
    // comes first.
    counted_ = true;
    const int32_t scale = timeScale();
    // A time of 13200 at 600 units a second is 22 seconds; left there, a song of 150 seconds is
    // neither played nor skipped.
    const double heard = scale > 0 ? double(movieTime()) / scale : 0.0;
    const double length = scale > 0 ? double(movieDuration()) / scale : 0.0;
    SongHistory& history = heardSong_->properties().history;
    switch (judgeListening(heard, length, reachedEnd)) {
    case ListeningVerdict::Played:
        ++history.playCount;
        history.lastPlayed = secondsSince1970();
        if (stats_)
            stats_->songPlayed(heardSong_);
        break;
    case ListeningVerdict::Skipped:
        ++history.skipCount;
        if (stats_)
            stats_->songSkipped(heardSong_);
        break;
    case ListeningVerdict::None:
        break;
    }
}

void Player::countIfHeardEnough() {
    const int32_t scale = timeScale();
    if (counted_ || !playing_ || scale <= 0)
        return;
    // True is passed before the end too, as past this threshold the verdict is Played anyway.
    if (heardEnoughToCount(double(movieTime()) / scale, double(movieDuration()) / scale))
        countListening(true);
}

void Player::tick() {
    PlayerMovie* current = audioPlayer_.movie();
    // Asked before isDone(): songEnded() would unload this movie and with it the next one, which
    // already plays.
    if (current && current->handedOver()) {
        followHandOver();
    } else if (audioPlayer_.isDone() && !isLookingForASong()) {
        // While a look for the next playable song runs, no song is loaded to have ended: the
        // look decides what plays, and ending it here would start a shorter one.
        songEnded();
    } else if ((playing_ || paused_) && !upcomingIsPrepared()) {
        // Catches what changed since the last line-up: an edit of Up Next, shuffle or repeat.
        prepareNext();
    }
    countIfHeardEnough();
    const int32_t now = movieTime();
    o_.slider->setIntValue(now);
    o_.sliderM->setIntValue(now);
}

int Player::copyRecentSamples(float* stereoOut, int frames, int* sampleRate) const {
    return movies_.copyRecentSamples(stereoOut, frames, sampleRate);
}

} // namespace quavera
