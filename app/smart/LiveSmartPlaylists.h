#pragma once
// Keeps every smart playlist of a library showing what its rules select now. It hears each
// change the user makes to the library (passing it on to the next listener, the store), and
// asks to be refreshed; whoever owns it refreshes it then, and as time passes.

#include "app/library/Library.h"
#include "app/library/LibraryListenerRelay.h"
#include "app/smart/RuleMatcher.h"
#include "app/smart/SmartEvaluator.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quavera::smart {

class LiveSmartPlaylists : public LibraryListenerRelay {
public:
    // stale is called after each change that may move songs in or out of a smart playlist.
    explicit LiveSmartPlaylists(std::function<void()> stale) : stale_(std::move(stale)) {}

    // The songs each live-updating smart playlist whose rules are understood selects at
    // nowUnix, for those whose songs changed; by source row.
    using Changes = std::vector<std::pair<int, TrackItems>>;
    Changes changes(const Library& library, std::int64_t nowUnix);
    static void apply(Library& library, Changes changes);
    // Both; true when any playlist's songs changed.
    bool refresh(Library& library, std::int64_t nowUnix);
    // Whether the smart playlist with this persistent ID was evaluated at the last refresh;
    // false for one kept as its snapshot.
    bool understood(std::uint64_t persistentID) const { return understood_.contains(persistentID); }
    // Whether the live smart playlist with this persistent ID had its rules refused at the last
    // refresh (an unknown field or action, a damaged blob, a cycle): it keeps its snapshot.
    bool refused(std::uint64_t persistentID) const { return refused_.contains(persistentID); }

    // Whether a playlist evaluated at the last refresh counts back from now ("in the last 2
    // weeks"), so that time passing alone moves its songs.
    bool followsTime() const { return followsTime_; }

    // A song played or skipped: its counts and dates moved.
    void songPlayed(const SongObj& song);
    // Anything may have moved: the clock (rules that count back from now), a new library.
    void allChanged() { fields_.reset(); }

    void songValueEdited(const SongObj& song, std::string_view key) override;
    void songsAdded(const SongList& songs) override;
    void songRemoved(const SongObj& song) override;
    void playlistAdded(const PlayList& playlist, const SongList& library) override;
    void playlistRulesChanged(const PlayList& playlist) override;
    void playlistItemsChanged(const PlayList& playlist, const SongList& library) override;
    void playlistDeleted(const PlayList& playlist) override;

private:
    void changeAll() {
        fields_.reset();
        stale_();
    }
    std::function<void()> stale_;
    // The song fields changed since the last refresh; none held: anything may have changed.
    std::optional<std::unordered_set<std::uint32_t>> fields_;
    // The songs' values as rules compare them, kept from one refresh to the next: after an edit
    // only the edited songs are read again.
    std::unique_ptr<SongColumns> columns_;
    std::unique_ptr<SmartEvaluator> evaluator_;
    std::vector<const SongObj*> editedSongs_;
    // By playlist: whether it is a live smart playlist, the song fields its rules read.
    std::vector<char> live_;
    std::vector<std::vector<std::uint32_t>> fieldsRead_;
    std::unordered_set<std::uint64_t> understood_;
    std::unordered_set<std::uint64_t> refused_;
    bool followsTime_ = false;
};

} // namespace quavera::smart
