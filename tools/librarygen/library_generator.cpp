/*
 * Generates a synthetic iTunes library as XML, streaming it to a file so that only the artists and
 * playlist indices are held in memory. writeLibrary first draws a pool of artists with albums,
 * then writes the header, the tracks and the playlists. One Random is passed through all of these
 * steps, so each draw depends on the number of draws before it: adding, removing or moving one
 * changes what follows for the same seed. Text goes through one Writer, which buffers it and
 * remembers whether a write failed. trackIDOf ties playlist entries to the tracks they name.
 */
#include "library_generator.h"

#include "quavera/plist/Parse.h"

#include <array>
#include <string_view>
#include <vector>

namespace quavera::librarygen {

namespace {

// The SplitMix64 generator: the state moves on by a fixed step and the output is a scrambled copy
// of it. The seed is the whole state, and 0 is as good a seed as another.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. n must be positive, as 0 would divide by zero.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // True for draws below p: percent(12) accepts 0 to 11 out of 0 to 99.
    bool percent(int p) { return below(100) < p; }
    template <std::size_t N> std::string_view pick(const std::array<std::string_view, N>& a) {
        return a[static_cast<std::size_t>(below(static_cast<int>(N)))];
    }

private:
    std::uint64_t state_;
};

constexpr std::array<std::string_view, 40> words = {
    "Blue",   "Train",  "Night",  "Love",   "River",    "Song",    "Dance",   "Moon",
    "Fire",   "Heart",  "Road",   "Dream",  "City",     "Light",   "Rain",    "Summer",
    "Ghost",  "Street", "Stone",  "Wild",   "Golden",   "Silver",  "Echo",    "Window",
    "Winter", "Ocean",  "Radio",  "Shadow", "Sugar",    "Thunder", "Velvet",  "Paper",
    "Glass",  "Desert", "Garden", "Mirror", "Electric", "Hollow",  "Morning", "Highway"};

// Texts in other scripts, some with characters that need escaping in XML.
constexpr std::array<std::string_view, 16> foreign = {
    "Bj\xC3\xB6rk",
    "J\xC3\xB3ga",
    "Caf\xC3\xA9 del Mar",
    "Motörhead",
    "Sigur R\xC3\xB3s",
    "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1",
    "\xD0\x9F\xD0\xBE\xD0\xB3\xD0\xBE\xD0\xB4\xD0\xB0",
    "\xE6\x9D\xB1\xE4\xBA\xAC",
    "\xE3\x81\x95\xE3\x81\x8F\xE3\x82\x89",
    "Rock & Roll",
    "<Live>",
    "Tom \"T\" Waits",
    "Ni\xC3\xB1o",
    "Stra\xC3\x9F"
    "e",
    "\xF0\x9F\x8E\xB8 Riff",
    "Ad\xC3\xA8le"};

constexpr std::array<std::string_view, 8> genres = {"Rock",    "Jazz",       "Pop",  "Classical",
                                                    "Hip-Hop", "Electronic", "Folk", "Soundtrack"};

constexpr std::array<std::string_view, 4> kinds = {"MPEG audio file", "AAC audio file",
                                                   "Apple Lossless audio file", "WAV audio file"};
// Runs parallel to kinds, so both must keep the same order; .m4a stands twice because AAC and
// Apple Lossless share it.
constexpr std::array<std::string_view, 4> extensions = {".mp3", ".m4a", ".m4a", ".wav"};

// Collects output in memory and hands it to stdio in blocks of about a megabyte. It doesn't own
// out_, which must stay open until the Writer is gone, as the destructor flushes. A failure in
// that last flush goes unreported, so call flush() yourself to learn the result.
class Writer {
public:
    explicit Writer(std::FILE* out) : out_(out) { buf_.reserve(1 << 20); }
    ~Writer() { flush(); }

    // Writes text as it stands, so it suits markup and numbers; names and other free text belong
    // in escaped or string, or a title such as "Rock & Roll" would break the XML.
    void raw(std::string_view s) {
        buf_ += s;
        if (buf_.size() > (1 << 20)) {
            flush();
        }
    }
    void escaped(std::string_view s) { raw(quavera::plist::escapeXml(s)); }
    void key(std::string_view indent, std::string_view k) {
        raw(indent);
        raw("<key>");
        escaped(k);
        raw("</key>");
    }
    void string(std::string_view indent, std::string_view k, std::string_view v) {
        key(indent, k);
        raw("<string>");
        escaped(v);
        raw("</string>\n");
    }
    void integer(std::string_view indent, std::string_view k, std::int64_t v) {
        key(indent, k);
        raw("<integer>");
        raw(std::to_string(v));
        raw("</integer>\n");
    }
    void date(std::string_view indent, std::string_view k, int year, int month, int day) {
        char text[32];
        // The time of day is computed from day and month, not drawn, so it costs no random
        // numbers: 1 June gives 07:13:42. Callers draw days up to 28, which exist in all months.
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, day,
                      (day * 7) % 24, (day * 13) % 60, (month * 17) % 60);
        key(indent, k);
        raw("<date>");
        raw(text);
        raw("</date>\n");
    }
    void flag(std::string_view indent, std::string_view k, bool v) {
        key(indent, k);
        raw(v ? "<true/>\n" : "<false/>\n");
    }
    // A failure sticks: ok_ stays false after later successes. The buffer is emptied either way,
    // so a full disk doesn't make it grow, and lost text is not tried again.
    bool flush() {
        if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), out_) != buf_.size()) {
            ok_ = false;
        }
        buf_.clear();
        return ok_;
    }
    bool ok() const { return ok_; }

private:
    std::FILE* out_;
    std::string buf_;
    bool ok_ = true;
};

std::string title(Random& r, int words_) {
    // In this branch words_ is ignored: the result is one foreign text, half the time followed by
    // a plain word.
    if (r.percent(12)) {
        return std::string(r.pick(foreign)) +
               (r.percent(50) ? " " + std::string(r.pick(words)) : "");
    }
    std::string s;
    for (int i = 0; i < words_; ++i) {
        if (i) {
            s += ' ';
        }
        s += r.pick(words);
    }
    return s;
}

// Percent escapes as iTunes writes them; composed accents are decomposed first on some files,
// as Mac file systems store names.
std::string escapePath(std::string_view path, bool decompose) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        auto c = static_cast<unsigned char>(path[i]);
        // 0xC3 leads the two-byte UTF-8 form of these letters, and the byte after it picks the
        // letter. Björk becomes Bjo%CC%88rk when decomposed and Bj%C3%B6rk when not. Letters
        // missing from the table, such as the è in Adèle, fall through and stay composed.
        if (decompose && c == 0xC3 && i + 1 < path.size()) {
            // A few Latin letters with accents: base letter plus combining mark.
            const auto d = static_cast<unsigned char>(path[i + 1]);
            const char* base = d == 0xB6   ? "o"
                               : d == 0xB3 ? "o"
                               : d == 0xA9 ? "e"
                               : d == 0xB1 ? "n"
                                           : nullptr;
            const char* mark = d == 0xB6 ? "%CC%88" : d == 0xB1 ? "%CC%83" : "%CC%81";
            if (base) {
                out += base;
                out += mark;
                // Skips the letter's second byte, which the mark already stands for.
                ++i;
                continue;
            }
        }
        // Slash stays plain so that it still separates folders. Other bytes are escaped one by
        // one: a space gives %20, an ampersand %26.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.' || c == '_' ||
                           c == '~' || c == ':';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// albums must not be empty, because writeTrack draws an index below its size; writeLibrary gives
// each artist one to four.
struct Artist {
    std::string name;
    std::vector<std::string> albums;
};

// Writes one entry of the Tracks dictionary, keyed by the same ID that it repeats as "Track ID".
// Values needed twice, such as the name, kind and track number, are drawn first and kept, so that
// the location agrees with the tags.
void writeTrack(Writer& w, Random& r, int index, const std::vector<Artist>& artists) {
    const std::string_view t3 = "\t\t\t";
    const std::int64_t id = trackIDOf(index);
    const Artist& artist =
        artists[static_cast<std::size_t>(r.below(static_cast<int>(artists.size())))];
    const std::string& album =
        artist.albums[static_cast<std::size_t>(r.below(static_cast<int>(artist.albums.size())))];
    const std::string name = title(r, 1 + r.below(4));
    const int kind = r.below(static_cast<int>(kinds.size()));
    const int trackNumber = 1 + r.below(14);
    const std::int64_t totalTime = 60000 + r.below(420000);
    // Size follows the length: the total time times 16 to 45, plus up to 99999.
    const std::int64_t size = totalTime * (16 + r.below(30)) + r.below(100000);

    w.raw("\t\t<key>");
    w.raw(std::to_string(id));
    w.raw("</key>\n\t\t<dict>\n");
    w.integer(t3, "Track ID", id);
    w.string(t3, "Name", name);
    // Kept for the location below, where a track without an artist goes into the folder "Unknown
    // Artist"; hasAlbum works the same way.
    const bool hasArtist = !r.percent(3);
    if (hasArtist) {
        w.string(t3, "Artist", artist.name);
        w.string(t3, "Album Artist", artist.name);
    }
    if (r.percent(20)) {
        w.string(t3, "Composer", title(r, 2));
    }
    const bool hasAlbum = !r.percent(5);
    if (hasAlbum) {
        w.string(t3, "Album", album);
    }
    w.string(t3, "Genre", r.pick(genres));
    w.string(t3, "Kind", kinds[static_cast<std::size_t>(kind)]);
    w.integer(t3, "Size", size);
    w.integer(t3, "Total Time", totalTime);
    w.integer(t3, "Disc Number", 1);
    w.integer(t3, "Disc Count", 1);
    w.integer(t3, "Track Number", trackNumber);
    w.integer(t3, "Track Count", 14);
    w.integer(t3, "Year", 1960 + r.below(60));
    w.date(t3, "Date Modified", 2005 + r.below(15), 1 + r.below(12), 1 + r.below(28));
    w.date(t3, "Date Added", 2005 + r.below(15), 1 + r.below(12), 1 + r.below(28));
    // Index 2 is Apple Lossless and takes no draw; the other kinds get 128 to 288 in steps of 32.
    w.integer(t3, "Bit Rate", kind == 2 ? 1411 : 128 + 32 * r.below(6));
    w.integer(t3, "Sample Rate", 44100);
    if (r.percent(60)) {
        w.integer(t3, "Play Count", 1 + r.below(200));
        // These values lie above the signed 32-bit limit of 2147483647, hence the 64-bit literal.
        // The UTC date below is drawn separately and doesn't denote the same moment.
        w.integer(t3, "Play Date", 3300000000LL + r.below(100000000));
        w.date(t3, "Play Date UTC", 2010 + r.below(10), 1 + r.below(12), 1 + r.below(28));
    }
    if (r.percent(10)) {
        w.integer(t3, "Skip Count", 1 + r.below(20));
        w.date(t3, "Skip Date", 2010 + r.below(10), 1 + r.below(12), 1 + r.below(28));
    }
    if (r.percent(55)) {
        // Whole stars on a scale of 100: 20, 40, 60, 80 or 100.
        w.integer(t3, "Rating", 20 * (1 + r.below(5)));
    }
    if (r.percent(30)) {
        w.integer(t3, "Album Rating", 20 * (1 + r.below(5)));
        w.flag(t3, "Album Rating Computed", true);
    }
    if (r.percent(8)) {
        w.flag(t3, "Compilation", true);
    }
    w.integer(t3, "Artwork Count", r.below(2));
    // Sixteen hex digits and the terminating null.
    char persistent[17];
    std::snprintf(persistent, sizeof persistent, "%016llX",
                  static_cast<unsigned long long>(r.next()));
    w.string(t3, "Persistent ID", persistent);
    // One draw out of 1000 settles the place: 0 to 7 are streams, of which 4 to 7 lack a location,
    // 8 to 19 Windows paths, 20 to 29 a network share, 30 to 59 a second volume, and the remaining
    // 940 the usual music folder. The tests below rely on being made in rising order.
    const int where = r.below(1000);
    if (where < 8) {
        // A stream: no file, sometimes no location at all.
        w.string(t3, "Track Type", "URL");
        if (where < 4) {
            w.string(t3, "Location",
                     "http://radio.example.com/stream/" + std::to_string(id) + ".mp3");
        }
    } else {
        w.string(t3, "Track Type", "File");
        std::string file = std::to_string(trackNumber) + " " + name +
                           std::string(extensions[static_cast<std::size_t>(kind)]);
        const std::string folder = (hasArtist ? artist.name : "Unknown Artist") + "/" +
                                   (hasAlbum ? album : "Unknown Album") + "/";
        std::string prefix = "file://localhost/Users/listener/Music/iTunes/iTunes%20Music/";
        if (where < 20) {
            prefix = "file://localhost/C:/Users/listener/Music/iTunes/iTunes%20Media/Music/";
        } else if (where < 30) {
            prefix = "file://localhost//nas/music/";
        } else if (where < 60) {
            prefix = "file:///Volumes/Music%20Disk/iTunes/";
        }
        // Only the drawn part is escaped. The prefixes already hold escapes, and a second pass
        // would turn their %20 into %2520.
        w.string(t3, "Location", prefix + escapePath(folder + file, r.percent(70)));
        w.integer(t3, "File Folder Count", 4);
        w.integer(t3, "Library Folder Count", 1);
    }
    w.raw("\t\t</dict>\n");
}

// Takes 0-based track indices, not Track IDs; a repeated index gives a repeated entry.
void writeItems(Writer& w, const std::vector<int>& indices) {
    w.raw("\t\t\t<key>Playlist Items</key>\n\t\t\t<array>\n");
    for (const int i : indices) {
        w.raw("\t\t\t\t<dict>\n\t\t\t\t\t<key>Track ID</key><integer>");
        w.raw(std::to_string(trackIDOf(i)));
        w.raw("</integer>\n\t\t\t\t</dict>\n");
    }
    w.raw("\t\t\t</array>\n");
}

// Playlists 0 and 1 are fixed, "Library" and "Music", and both list all tracks in order. Those
// after them get drawn names and are either folders or random selections.
void writePlaylists(Writer& w, Random& r, const LibraryShape& shape) {
    const std::string_view t3 = "\t\t\t";
    std::vector<int> all(static_cast<std::size_t>(shape.tracks));
    for (int i = 0; i < shape.tracks; ++i) {
        all[static_cast<std::size_t>(i)] = i;
    }
    w.raw("\t<key>Playlists</key>\n\t<array>\n");
    for (int p = 0; p < shape.playlists; ++p) {
        w.raw("\t\t<dict>\n");
        if (p == 0) {
            w.string(t3, "Name", "Library");
            w.flag(t3, "Master", true);
            w.flag(t3, "Visible", false);
        } else {
            w.string(t3, "Name", p == 1 ? std::string("Music") : title(r, 1 + r.below(3)));
        }
        w.integer(t3, "Playlist ID", 50000 + p);
        char persistent[17];
        std::snprintf(persistent, sizeof persistent, "%016llX",
                      static_cast<unsigned long long>(r.next()));
        w.string(t3, "Playlist Persistent ID", persistent);
        w.flag(t3, "All Items", p < 2);
        if (p == 1) {
            w.integer(t3, "Distinguished Kind", 4);
        }
        // p is tested first, so the two fixed playlists take no draw here and can't become
        // folders.
        if (p > 1 && r.percent(5)) {
            // A folder: no items, so it is left out of the source list.
            w.flag(t3, "Folder", true);
        } else if (p < 2) {
            writeItems(w, all);
        } else {
            // Four in five hold 10 to 309 entries, the rest 300 to 3299, whatever the size of the
            // library.
            const int count = r.percent(80) ? 10 + r.below(300) : 300 + r.below(3000);
            std::vector<int> some;
            // With no tracks the list stays empty, as below(0) would divide by zero. Draws are
            // independent, so a track can appear more than once.
            for (int i = 0; i < count && shape.tracks > 0; ++i) {
                some.push_back(r.below(shape.tracks));
            }
            writeItems(w, some);
        }
        w.raw("\t\t</dict>\n");
    }
    w.raw("\t</array>\n");
}

} // namespace

std::int64_t trackIDOf(int index) {
    // Even numbers from 1000 up: index 3 gets 1006. Widening before the multiplication keeps large
    // indices from overflowing int.
    return 1000 + 2 * static_cast<std::int64_t>(index);
}

bool writeLibrary(std::FILE* out, const LibraryShape& shape) {
    Random r(shape.seed);
    Writer w(out);
    // About one artist for 12 tracks, 8333 for 100000, and at least one even in an empty or tiny
    // library, since writeTrack needs someone to pick.
    std::vector<Artist> artists(static_cast<std::size_t>(std::max(1, shape.tracks / 12)));
    for (auto& a : artists) {
        a.name = r.percent(10) ? "The " + title(r, 1) : title(r, 1 + r.below(2));
        a.albums.resize(static_cast<std::size_t>(1 + r.below(4)));
        for (auto& album : a.albums) {
            album = title(r, 1 + r.below(3));
        }
    }
    w.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
          "<plist version=\"1.0\">\n<dict>\n");
    w.integer("\t", "Major Version", 1);
    w.integer("\t", "Minor Version", 1);
    w.date("\t", "Date", 2020, 6, 1);
    w.string("\t", "Application Version", "12.9.5.5");
    w.integer("\t", "Features", 5);
    w.flag("\t", "Show Content Ratings", true);
    w.string("\t", "Music Folder", "file://localhost/Users/listener/Music/iTunes/iTunes%20Music/");
    w.string("\t", "Library Persistent ID", "0123456789ABCDEF");
    w.raw("\t<key>Tracks</key>\n\t<dict>\n");
    for (int i = 0; i < shape.tracks; ++i) {
        writeTrack(w, r, i, artists);
    }
    w.raw("\t</dict>\n");
    // Drawn last, so changing only the number of playlists leaves the tracks of a seed as they
    // were.
    writePlaylists(w, r, shape);
    w.raw("</dict>\n</plist>\n");
    // Reports failures of all earlier writes too. stdio may still hold data, so a caller who needs
    // certainty must also check fclose.
    return w.flush();
}

std::string libraryText(const LibraryShape& shape) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* mem = open_memstream(&data, &size);
    if (!mem) {
        return {};
    }
    writeLibrary(mem, shape);
    // data and size are settled only once the stream is closed or flushed, so the copy is taken
    // after this. The buffer then belongs to the caller and needs free.
    std::fclose(mem);
    std::string text(data, size);
    std::free(data);
    return text;
}

} // namespace quavera::librarygen
