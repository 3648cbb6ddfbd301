/*
 * Builds inputs for tests of smart playlists: rules put together by hand, songs drawn from a
 * seeded generator, and the library XML that carries both. Rules go through writeSmartInfo and
 * writeSmartCriteria into blobs, which end up base64-encoded inside a playlist, while idsWhere
 * gives a test its own list of matching songs to use as the snapshot. libraryXml joins tracks and
 * playlists into one document. Apart from that, realPlaylists reads blobs out of a data file on
 * disk.
 */
#include "SmartFixtures.h"

#include "app/smart/SmartBlobs.h"
#include "quavera/plist/Parse.h"
#include "tests/support/LibraryXml.h"

#include <QByteArray>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>

namespace quavera::smart::test {

using quavera::test::integer;
using quavera::test::kv;
using quavera::test::str;

// Callers pass the bare action: the string flag is added here, and the operands keep their
// defaults.
Rule textRule(std::uint32_t field, std::uint32_t act, std::u16string text) {
    Rule rule;
    rule.field = field;
    rule.action = act | action::stringFlag;
    rule.text = std::move(text);
    return rule;
}

// The action is stored as given, so no string flag is added as in textRule. A test with a single
// operand leaves out the second, which then is a default Operand.
Rule numberRule(std::uint32_t field, std::uint32_t act, Operand from, Operand to) {
    Rule rule;
    rule.field = field;
    rule.action = act;
    rule.from = from;
    rule.to = to;
    return rule;
}

// Wraps a whole list as one rule, so that lists can nest. The first middle byte is set to 1 along
// with the group, while field and action keep their defaults.
Rule groupRule(RuleList list) {
    Rule rule;
    rule.middle[0] = 1;
    rule.group.push_back(std::move(list));
    return rule;
}

RuleList listOf(std::vector<Rule> rules, Conjunction conjunction) {
    RuleList list;
    list.conjunction = conjunction;
    list.rules = std::move(rules);
    return list;
}

// The same seed gives the same songs on one standard library, though std::shuffle may use the
// generator differently on another. All values come from one generator in a fixed order, so
// adding, removing or moving a draw changes the values drawn after it.
std::vector<GenSong> generateSongs(int count, unsigned seed, std::int64_t now) {
    static const char* artists[] = {"The Cure",    "Чайковский",     "坂本龍一",   "Björk",
                                    "the Beatles", "Ólafur Arnalds", "Nina Simone"};
    static const char* genres[] = {"Rock", "Classical", "Jazz", "Electronic", ""};
    // Four of the seven entries are empty, so more than half of the songs tend to have no kind
    // flag. The others are used by trackXml as the XML key itself, so their spelling matters.
    static const char* kinds[] = {"", "", "", "", "Podcast", "Music Video", "Movie"};
    std::mt19937 draw(seed);
    std::vector<int> plays(count);
    for (int i = 0; i < count; ++i) {
        plays[i] = i * 3 % (count * 2) + i % 2;
    }
    // Shuffled so that play counts don't follow the order of the ids.
    std::shuffle(plays.begin(), plays.end(), draw);
    std::vector<GenSong> songs;
    for (int i = 0; i < count; ++i) {
        GenSong s;
        s.id = 100 + i;
        s.name = "Song " + std::to_string(i);
        s.artist = artists[draw() % std::size(artists)];
        s.genre = genres[draw() % std::size(genres)];
        // Ratings are 0, 20, 40, 60, 80 or 100. A rating of 0 stands for none, and trackXml then
        // writes no Rating key.
        s.rating = static_cast<int>(draw() % 6) * 20;
        s.plays = plays[i];
        // Distinct seconds keep every date order strict.
        if (draw() % 4 != 0) {
            // About three songs in four get a play date, and the rest keep an empty optional. It
            // is drawn apart from the date added, so a song may have been played before it was
            // added.
            s.lastPlayed = now - static_cast<std::int64_t>(draw() % (90 * 86400)) * 1 - i;
        }
        s.added = now - static_cast<std::int64_t>(draw() % (3 * 365 * 86400)) - i;
        s.year = 1990 + static_cast<int>(draw() % 20);
        s.disabled = draw() % 5 == 0;
        s.compilation = draw() % 3 == 0;
        s.kindFlag = kinds[draw() % std::size(kinds)];
        s.timeMs = 120000 + static_cast<std::int64_t>(draw() % 240000);
        s.size = 3'000'000 + static_cast<std::int64_t>(draw() % 9'000'000);
        songs.push_back(s);
    }
    return songs;
}

std::string data(const std::vector<std::uint8_t>& bytes) {
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()),
                         static_cast<qsizetype>(bytes.size()));
    return "<data>" + raw.toBase64().toStdString() + "</data>";
}

// Formats in UTC, so the text doesn't depend on the machine's time zone: 0 gives
// 1970-01-01T00:00:00Z.
std::string date(std::int64_t unixSeconds) {
    const std::time_t t = unixSeconds;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return std::string("<date>") + text + "</date>";
}

// Sixteen upper-case hex digits padded with zeros, plus the terminator, fill the 17 bytes exactly:
// 0xD1 becomes 00000000000000D1.
std::string persistentID(std::uint64_t id) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(id));
    return str(text);
}

// The snapshot is stored as given and isn't checked against the rules. Both blobs are set here,
// which playlistXml needs to write the playlist as a smart one.
GenPlaylist smartPlaylist(std::string name, std::uint64_t persistentID, const SmartRules& rules,
                          std::vector<std::int64_t> snapshot) {
    GenPlaylist list;
    list.name = std::move(name);
    list.persistentID = persistentID;
    list.items = std::move(snapshot);
    list.info = writeSmartInfo(rules.info);
    list.criteria = writeSmartCriteria(rules.criteria);
    return list;
}

std::string smartKeys(const SmartRules& rules) {
    return kv("Smart Info", data(writeSmartInfo(rules.info))) +
           kv("Smart Criteria", data(writeSmartCriteria(rules.criteria)));
}

std::string trackXml(const GenSong& s) {
    std::string x = kv("Track ID", integer(s.id)) + kv("Name", str(s.name)) +
                    kv("Artist", str(s.artist)) + kv("Kind", str("MPEG audio file")) +
                    kv("Size", integer(s.size)) + kv("Total Time", integer(s.timeMs)) +
                    kv("Year", integer(s.year)) + kv("Date Added", date(s.added)) +
                    kv("Play Count", integer(s.plays)) +
                    kv("Location", str("file://localhost/Music/" + s.name + ".mp3"));
    if (!s.genre.empty()) {
        x += kv("Genre", str(s.genre));
    }
    if (s.rating) {
        x += kv("Rating", integer(s.rating));
    }
    // Tests whether a date is present, not its value, so a play date of 0 would still be written.
    if (s.lastPlayed) {
        x += kv("Play Date UTC", date(*s.lastPlayed));
    }
    if (s.disabled) {
        x += kv("Disabled", "<true/>");
    }
    if (s.compilation) {
        x += kv("Compilation", "<true/>");
    }
    if (!s.kindFlag.empty()) {
        x += kv(s.kindFlag, "<true/>");
    }
    return x;
}

std::string playlistXml(const GenPlaylist& p, int playlistID) {
    std::string x = kv("Name", str(p.name)) + kv("Playlist ID", integer(playlistID)) +
                    kv("Playlist Persistent ID", persistentID(p.persistentID));
    // A parent of 0 means the playlist lies in no folder.
    if (p.parent) {
        x += kv("Parent Persistent ID", persistentID(p.parent));
    }
    if (p.folder) {
        x += kv("Folder", "<true/>");
    }
    if (p.info && p.criteria) {
        x += kv("Smart Info", data(*p.info)) + kv("Smart Criteria", data(*p.criteria));
    }
    return x + kv("All Items", "<true/>") + kv("Playlist Items", quavera::test::items(p.items));
}

std::string libraryXml(const std::vector<GenSong>& songs, const std::vector<GenPlaylist>& lists) {
    quavera::test::LibraryXml xml;
    std::vector<std::int64_t> all;
    for (const GenSong& s : songs) {
        xml.addTrack(trackXml(s));
        all.push_back(s.id);
    }
    // The master playlist goes in ahead of the others and lists each song in the order given.
    xml.addPlaylist(quavera::test::masterPlaylist("Library", all));
    int playlistID = 1000;
    for (const GenPlaylist& p : lists) {
        // Incremented before use, so the first playlist gets ID 1001 and the second 1002.
        xml.addPlaylist(playlistXml(p, ++playlistID));
    }
    return xml.str();
}

std::vector<std::int64_t> idsWhere(const std::vector<GenSong>& songs,
                                   const std::function<bool(const GenSong&)>& pick) {
    std::vector<std::int64_t> ids;
    for (const GenSong& s : songs) {
        if (pick(s)) {
            ids.push_back(s.id);
        }
    }
    return ids;
}

namespace {
std::vector<RealPlaylist> realSmartPlaylists() {
    std::ifstream in(QUAVERA_SMART_DATA "/library_onlysmartplaylists.xml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto root = quavera::plist::parse(text.str());
    std::vector<RealPlaylist> lists;
    // Text that doesn't parse, or whose root isn't a dictionary, gives an empty list rather than
    // an error.
    if (!root || !root->get<quavera::plist::Dict>()) {
        return lists;
    }
    const auto* playlists = quavera::plist::find(*root->get<quavera::plist::Dict>(), "Playlists");
    for (const auto& value : *playlists->get<quavera::plist::Array>()) {
        const auto& dict = *value.get<quavera::plist::Dict>();
        const auto* info = quavera::plist::find(dict, "Smart Info");
        const auto* criteria = quavera::plist::find(dict, "Smart Criteria");
        // Playlists lacking either blob are passed over, as both are needed to read the rules.
        if (info && criteria) {
            lists.push_back({*quavera::plist::find(dict, "Name")->get<std::string>(),
                             info->get<quavera::plist::Data>()->bytes,
                             criteria->get<quavera::plist::Data>()->bytes});
        }
    }
    return lists;
}

} // namespace

// The file is read and parsed on the first call only. Later calls return the same list, so the
// reference stays good between them.
const std::vector<RealPlaylist>& realPlaylists() {
    static const auto lists = realSmartPlaylists();
    return lists;
}

} // namespace quavera::smart::test
