// Times smart playlists on a 100,000-song library with 50 smart playlists of real shapes (the
// rules of real iTunes libraries, their texts among the songs' names), next to the peer: the
// same rules as SQL queries over the same songs in SQLite, in the same run.
//   load:   every one of the 50 evaluated, as a library load does
//   rating: one song's rating changed, then the playlists current again
// Figures are CPU milliseconds, best of 3.

#include "SqlRules.h"
#include "app/library/Library.h"
#include "app/smart/LiveSmartPlaylists.h"
#include "app/smart/RulePrinter.h"
#include "app/smart/SmartBlobs.h"
#include "app/smart/SmartEvaluator.h"
#include "bench/support/BestOf.h"
#include "quavera/plist/Parse.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>

namespace {

using namespace quavera;
using namespace quavera::smart;

constexpr int songCount = 100'000;
// An upper bound: fewer are chosen if the sample has fewer that qualify.
constexpr std::size_t playlistCount = 50;
// A fixed moment, given to both sides, so that relative date rules select the same span in every
// run.
constexpr std::int64_t now = 1717243200;

using bench::best;

// Every playlist of the real sample, with its blobs; no songs.
std::vector<PlayList> realPlaylists() {
    std::ifstream in(QUAVERA_SMART_DATA "/library_onlysmartplaylists.xml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto root = plist::parse(text.str());
    std::vector<PlayList> lists;
    // The dereferences from here on rely on the sample's shape: a Playlists array, and a name and
    // a persistent id in each entry.
    const auto* playlists = plist::find(*root->get<plist::Dict>(), "Playlists");
    for (const auto& value : *playlists->get<plist::Array>()) {
        const auto& dict = *value.get<plist::Dict>();
        PlayListProperties p;
        p.pname = *plist::find(dict, "Name")->get<std::string>();
        // The id is written as hexadecimal text, so FF reads as 255.
        p.persistentID = std::stoull(
            *plist::find(dict, "Playlist Persistent ID")->get<std::string>(), nullptr, 16);
        if (const auto* parent = plist::find(dict, "Parent Persistent ID")) {
            p.parentPersistentID = std::stoull(*parent->get<std::string>(), nullptr, 16);
        }
        // The key's presence alone marks a folder; its value is not read.
        p.folder = plist::find(dict, "Folder") != nullptr;
        const auto* info = plist::find(dict, "Smart Info");
        const auto* criteria = plist::find(dict, "Smart Criteria");
        // A playlist counts as smart only with both blobs, which lets later code dereference both
        // once smart is set.
        if (info && criteria) {
            p.smart = true;
            p.smartInfo = info->get<plist::Data>()->bytes;
            p.smartCriteria = criteria->get<plist::Data>()->bytes;
        }
        lists.emplace_back(std::move(p));
    }
    return lists;
}

// Goes down into nested groups, so texts at every depth are collected, in a fixed order that
// makeSongs relies on to pick the same text for the same draw.
void collectTexts(const RuleList& list, std::vector<std::string>& texts) {
    for (const Rule& rule : list.rules) {
        for (const RuleList& nested : rule.group) {
            collectTexts(nested, texts);
        }
        if (rule.hasText()) {
            texts.push_back(utf8(rule.text));
        }
    }
}

SongList makeSongs(const std::vector<std::string>& texts) {
    // With a fixed seed the songs are the same in each run. They depend on the order of the draws,
    // so adding or moving one changes the songs after it.
    std::mt19937_64 draw(26);
    // About one value in three is a text from the rules, so that text rules find songs; the others
    // are the stem and a number from 0 to 4999. texts must not be empty, because its size is the
    // divisor.
    auto text = [&](const char* stem) {
        return draw() % 3 == 0 ? texts[draw() % texts.size()]
                               : stem + std::to_string(draw() % 5000);
    };
    SongList songs;
    for (int i = 0; i < songCount; ++i) {
        SongProperties p;
        p.trackID = Number(std::int64_t{i + 1});
        p.name = text("Song ");
        p.artist = text("Artist ");
        p.album = text("Album ");
        p.genre = text("Genre ");
        p.albumArtist = text("Artist ");
        p.kind = "MPEG audio file";
        p.year = Number(static_cast<std::int64_t>(1960 + draw() % 65));
        p.time = Number(static_cast<std::int64_t>(60'000 + draw() % 400'000));
        p.size = Number(static_cast<std::int64_t>(1'000'000 + draw() % 20'000'000));
        // Evaluated left to right: a draw of 9 gives 9 % 6 = 3, then 60. Ratings are thus 0 to 100
        // in steps of 20.
        p.rating = Number(static_cast<std::int64_t>(draw() % 6 * 20));
        p.history.playCount = static_cast<std::int64_t>(draw() % 100);
        p.history.dateAdded = now - static_cast<std::int64_t>(draw() % (10 * 365 * 86400));
        // About a third of the songs get no last-played date, which gives the rules missing values
        // to deal with.
        if (draw() % 3) {
            p.history.lastPlayed = now - static_cast<std::int64_t>(draw() % (365 * 86400));
        }
        p.traits.mediaKind = draw() % 10 == 0 ? 4 : 1;
        p.traits.disabled = draw() % 20 == 0;
        songs.push_back(std::make_shared<SongObj>(std::move(p)));
    }
    return songs;
}

void insertSongs(store::Database& db, const SongList& songs) {
    // One transaction around all rows saves a commit per song, and the one prepared statement is
    // run again for each.
    store::Transaction t(db);
    store::Statement insert(db, "INSERT INTO songs (idx, name, album, artist, genre, kind,"
                                " album_artist, year, time, size, rating, plays, skips,"
                                " date_added, last_played, checked, compilation, purchased,"
                                " podcast, media_kind, bit_rate, sample_rate, track_number,"
                                " disc_number, bpm, comments, composer) VALUES (?, ?, ?, ?, ?,"
                                " ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, 0, 0, ?, ?, 0, 0, 0, 0, 0,"
                                " '', '')");
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const SongProperties& p = songs[i]->properties();
        // idx is the song's place in the list, counted from 0. The numbers follow the question
        // marks in the column list above, where constants such as skips take no number.
        insert.bind(1, static_cast<std::int64_t>(i))
            .bind(2, p.name)
            .bind(3, p.album)
            .bind(4, p.artist)
            .bind(5, p.genre)
            .bind(6, p.kind)
            .bind(7, p.albumArtist)
            .bind(8, p.year.integer())
            .bind(9, p.time.integer())
            .bind(10, p.size.integer())
            .bind(11, p.rating.integer())
            .bind(12, p.history.playCount)
            .bind(13, *p.history.dateAdded);
        // The null is bound expressly, because SQLite bindings outlast a reset and a song without
        // a date could otherwise take the previous song's.
        if (p.history.lastPlayed) {
            insert.bind(14, *p.history.lastPlayed);
        } else {
            insert.bindNull(14);
        }
        // checked is the opposite of disabled, and podcast is derived from media kind 4.
        insert.bind(15, std::int64_t{p.traits.disabled ? 0 : 1})
            .bind(16, std::int64_t{p.traits.mediaKind == 4})
            .bind(17, std::int64_t{p.traits.mediaKind});
        insert.run();
    }
    t.commit();
}

// The peer's evaluation of one playlist: the playlists its rules name first, kept in the
// members table, then its own query.
class SqlPeer {
public:
    // Both arguments are kept as references, so the database and the playlists must outlive the
    // peer.
    SqlPeer(store::Database& db, const std::vector<PlayList>& lists) : db_(db), lists_(lists) {}

    // index must be a smart playlist whose rules can be read, as main makes sure when choosing.
    // Reading the blobs is part of the timed work.
    std::size_t evaluate(std::size_t index) {
        const auto rules = readSmartRules(*lists_[index].properties().smartInfo,
                                          *lists_[index].properties().smartCriteria);
        // Must come before the query, whose playlist rules look in members.
        materializeNamed(rules->criteria);
        return bench::run(db_, bench::sqlFor(*rules, now)).size();
    }
    std::size_t named() const { return done_.size(); }
    const std::set<std::uint64_t>& namedIDs() const { return done_; }
    // Rows and ids are cleared together: an id left in done_ without its rows would make a named
    // playlist look empty.
    void forget() {
        db_.exec("DELETE FROM members");
        done_.clear();
    }

private:
    void materializeNamed(const RuleList& list) {
        for (const Rule& rule : list.rules) {
            for (const RuleList& nested : rule.group) {
                materializeNamed(nested);
            }
            if (rule.field == field::playlist) {
                materialize(rule.from.value);
            }
        }
    }
    void materialize(std::uint64_t id) {
        // The id is noted before any work on it. This evaluates a playlist named twice only once,
        // and ends the recursion when playlists name each other in a circle.
        if (!done_.insert(id).second) {
            return;
        }
        // The loop does not stop at a match, because an id may be a folder with several children.
        // A smart playlist is filled from its own rules, a folder from its children.
        for (std::size_t i = 0; i < lists_.size(); ++i) {
            const PlayListProperties& p = lists_[i].properties();
            if (p.persistentID == id && p.smart) {
                const auto rules = readSmartRules(*p.smartInfo, *p.smartCriteria);
                materializeNamed(rules->criteria);
                auto query = bench::sqlFor(*rules, now);
                // The playlist id's placeholder now stands first in the text, so its value goes in
                // front of the others. As a subquery, the original keeps its own order and limit.
                query.sql = "INSERT OR IGNORE INTO members SELECT ?, idx FROM (" + query.sql + ")";
                query.values.insert(query.values.begin(), static_cast<std::int64_t>(id));
                bench::run(db_, query);
            } else if (p.parentPersistentID == id) {
                // The child must be filled before its rows are copied. A song in two children
                // would repeat the folder's key, which OR IGNORE skips.
                materialize(p.persistentID);
                store::Statement copy(db_, "INSERT OR IGNORE INTO members SELECT ?, idx FROM"
                                           " members WHERE pid = ?");
                copy.bind(1, static_cast<std::int64_t>(id))
                    .bind(2, static_cast<std::int64_t>(p.persistentID))
                    .run();
            }
        }
    }

    store::Database& db_;
    const std::vector<PlayList>& lists_;
    std::set<std::uint64_t> done_;
};

} // namespace

int main() {
    const std::vector<PlayList> lists = realPlaylists();
    std::vector<std::string> texts;
    for (const PlayList& list : lists) {
        if (const auto& c = list.properties().smartCriteria) {
            collectTexts(*readSmartCriteria(*c), texts);
        }
    }
    const SongList songs = makeSongs(texts);

    // 50 smart playlists whose rules are understood, those that select by rating first, then
    // the first others; what they name comes along.
    std::vector<std::size_t> chosen;
    {
        // This evaluator serves only the choice; the timed runs below build their own and so gain
        // nothing from its results.
        SmartEvaluator probe(songs, lists, now);
        // The first pass takes only playlists whose printed rules mention the rating, the second
        // fills up with others. The search in chosen keeps the second pass from taking one twice.
        for (const bool rating : {true, false}) {
            for (std::size_t i = 0; i < lists.size() && chosen.size() < playlistCount; ++i) {
                const PlayListProperties& p = lists[i].properties();
                if (!p.smart || !probe.outcome(i).understood ||
                    std::find(chosen.begin(), chosen.end(), i) != chosen.end()) {
                    continue;
                }
                const std::string printed =
                    printRules(*readSmartRules(*p.smartInfo, *p.smartCriteria));
                if (!rating || printed.find("Rating ") != std::string::npos) {
                    chosen.push_back(i);
                }
            }
        }
    }
    std::size_t selected = 0;
    const double ours = best(3, [&] {
        // Built inside the timed function, so each run pays for its setup and starts without
        // earlier results.
        SmartEvaluator evaluator(songs, lists, now);
        selected = 0;
        for (std::size_t i : chosen) {
            selected += evaluator.outcome(i).songs.size();
        }
    });

    store::Database db(":memory:", store::Database::Mode::ReadWrite);
    bench::createTables(db);
    insertSongs(db, songs);
    SqlPeer peer(db, lists);
    std::size_t peerSelected = 0;
    const double sql = best(3, [&] {
        // Clearing is timed too, so each run fills the named playlists again, as the new evaluator
        // does on the other side.
        peer.forget();
        peerSelected = 0;
        for (std::size_t i : chosen) {
            peerSelected += peer.evaluate(i);
        }
    });

    // One rating given in the running library, then its smart playlists current again: the
    // library tells the change, and only that song is tested again, by the playlists that read
    // the rating and by those naming a playlist it moved in or out of.
    Library library;
    LibraryContent content;
    content.fullArray = songs;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        // Smart playlists that are neither chosen nor named by a chosen one are left out, so both
        // sides keep the same work current. The peer must have run before this, since namedIDs()
        // is filled by evaluate().
        const bool kept = lists[i].properties().folder || !lists[i].properties().smart ||
                          std::find(chosen.begin(), chosen.end(), i) != chosen.end() ||
                          peer.namedIDs().contains(lists[i].properties().persistentID);
        if (kept) {
            content.playLists.push_back(lists[i]);
        }
    }
    std::size_t byRating = 0;
    for (const PlayList& list : content.playLists) {
        const PlayListProperties& p = list.properties();
        const auto rules = p.smart ? readSmartRules(*p.smartInfo, *p.smartCriteria) : std::nullopt;
        const std::string printed = rules ? printRules(*rules) : std::string();
        // The two patterns find a rule on the rating and a line that ends in the word, as text in
        // the printed rules. The comparison adds 1 or 0.
        byRating += printed.find("Rating ") != std::string::npos ||
                    printed.find(" rating\n") != std::string::npos;
    }
    // The content is moved away here, so the count over its playlists has to come first.
    library.loadLibraryContent(std::move(content));
    LiveSmartPlaylists live([] {});
    library.setListener(&live);
    // The first refresh happens before the clock starts, so the timed runs show the cost of a
    // change and not of the first evaluation.
    live.refresh(library, now);
    library.showList(-1);
    library.search("");
    int stars = 0;
    const double oursRating = best(3, [&] {
        // stars goes up with each run, so successive ratings differ: 20, 40, 60 and so on to 100,
        // then 0. An unchanged value could leave nothing to refresh.
        library.setSongValue(Number(std::int64_t{20 * (++stars % 6)}), "rating", 4242);
        live.refresh(library, now);
    });
    store::Statement rate(db, "UPDATE songs SET rating = ? WHERE idx = 4242");
    const double sqlRating = best(3, [&] {
        // stars carries on from the runs above. The peer keeps no record of what a rating affects,
        // so it empties members and runs each chosen query again.
        rate.bind(1, std::int64_t{20 * (++stars % 6)}).run();
        peer.forget();
        for (std::size_t i : chosen) {
            peer.evaluate(i);
        }
    });

    std::printf("smart playlists: %d songs, %zu playlists of real shapes naming %zu others"
                " (CPU ms, best of 3)\n",
                songCount, chosen.size(), peer.named());
    std::printf("%-34s %10s %10s %8s\n", "", "Quavera", "SQLite", "ratio");
    // The ratio is SQLite's time over ours, so above 1 SQLite was slower: 50 ms against 10 ms
    // prints 5.00.
    std::printf("%-34s %10.1f %10.1f %8.2f\n", "evaluate all at load", ours, sql, sql / ours);
    std::printf("%-34s %10.2f %10.1f %8.0f\n", "current again after one rating", oursRating,
                sqlRating, sqlRating / oursRating);
    std::printf("(%zu of the playlists select by rating themselves; SQLite runs every query"
                " again)\n",
                byRating);
    std::printf("songs selected: %zu here, %zu by SQLite (random limits and text folding"
                " differ)\n",
                selected, peerSelected);
    return 0;
}
