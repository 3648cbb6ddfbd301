// The "Tracks" dictionary read in two parts at once must give what one reader gives, wherever
// the second part starts: every byte offset of each document below is tried.
#include "app/library/LibraryLoader.h"
#include "library_generator.h"

#include <gtest/gtest.h>
#include <quavera/plist/Reader.h>
#include <sstream>

namespace {

using namespace quavera;

// Builds one member of the Tracks dictionary. Neither argument is escaped, so a case can pass any
// markup as innerXml. The closing tag of one entry followed by the key of the next forms the
// boundary between two tracks.
std::string entry(std::string_view key, std::string_view innerXml) {
    return "\t\t<key>" + std::string(key) + "</key>\n\t\t<dict>\n" + std::string(innerXml) +
           "\t\t</dict>\n";
}

// The id goes into both Track ID and Location but not into the entry's key, so song(4, ...) placed
// under key "1" gives a track whose key and ID disagree. The name is inserted raw, which lets a
// case put CDATA or character references in it.
std::string song(int id, std::string_view name) {
    return "\t\t\t<key>Track ID</key><integer>" + std::to_string(id) +
           "</integer>\n\t\t\t<key>Name</key><string>" + std::string(name) +
           "</string>\n\t\t\t<key>Location</key><string>file:///Music/" + std::to_string(id) +
           ".mp3</string>\n";
}

// A library whose root holds tracksXml as it stands (the key included) and one playlist.
std::string document(std::string_view tracksXml) {
    // The playlist comes after the tracks, so the reader has to carry on with the root once the
    // last track is done. It refers to track 1, which the document with an empty Tracks dictionary
    // does not contain.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "\t<key>Music Folder</key><string>file:///Music/</string>\n" +
           std::string(tracksXml) +
           "\t<key>Playlists</key>\n\t<array>\n\t\t<dict><key>Name</key><string>Library</string>"
           "<key>Master</key><true/><key>Playlist Persistent ID</key><string>4C49425241525931"
           "</string><key>Visible</key><false/><key>All Items</key><true/>"
           "<key>Playlist Items</key><array><dict><key>Track ID</key>"
           "<integer>1</integer></dict></array></dict>\n\t</array>\n</dict>\n</plist>\n";
}

// Brings its own key, so joining two results gives a root with Tracks in it twice.
std::string tracks(std::string_view entries) {
    return "\t<key>Tracks</key>\n\t<dict>\n" + std::string(entries) + "\t</dict>\n";
}

// Three songs leave two places between tracks, enough for a second and a third part to start at
// different ones.
std::string threeSongs() {
    return entry("1", song(1, "one")) + entry("2", song(2, "two")) + entry("3", song(3, "three"));
}

// Arrays nested depth deep inside a track.
std::string nested(int depth) {
    std::string open, close;
    // Both strings grow in step, so the tags balance: depth 2 gives two opening tags, then two
    // closing ones.
    for (int i = 0; i < depth; ++i) {
        open += "<array>";
        close += "</array>";
    }
    return "\t\t\t<key>Deep</key>" + open + close + "\n";
}

// The first difference between two loads, empty when there is none.
std::string difference(const LibraryContent& serial, const LibraryContent& parts) {
    std::ostringstream out;
    // The chain stops at the first mismatch, so a later branch runs only when the earlier values
    // agree. Faults are compared by line and column as well as reason, so a part that counted
    // positions from its own start instead of the document's would show up here.
    if (serial.status != parts.status) {
        out << "status " << int(serial.status) << " vs " << int(parts.status);
    } else if (serial.fault.reason != parts.fault.reason || serial.fault.line != parts.fault.line ||
               serial.fault.column != parts.fault.column) {
        out << "fault '" << serial.fault.reason << "' at " << serial.fault.line << ':'
            << serial.fault.column << " vs '" << parts.fault.reason << "' at " << parts.fault.line
            << ':' << parts.fault.column;
    } else if (serial.musicFolder != parts.musicFolder ||
               serial.libraryPersistentID != parts.libraryPersistentID) {
        out << "root values differ";
    } else if (serial.fullArray.size() != parts.fullArray.size()) {
        out << serial.fullArray.size() << " songs vs " << parts.fullArray.size();
    } else if (serial.playLists.size() != parts.playLists.size()) {
        out << serial.playLists.size() << " playlists vs " << parts.playLists.size();
    } else {
        // Both loads have equally many songs and playlists here, so one index is valid in both.
        // Order counts: the same songs in another order are reported as a difference.
        for (std::size_t i = 0; i < serial.fullArray.size(); ++i) {
            if (!(serial.fullArray[i]->properties() == parts.fullArray[i]->properties())) {
                out << "song " << i << " differs";
                return out.str();
            }
        }
        for (std::size_t i = 0; i < serial.playLists.size(); ++i) {
            if (!(serial.playLists[i].properties() == parts.playLists[i].properties())) {
                out << "playlist " << i << " differs";
                return out.str();
            }
        }
    }
    return out.str();
}

// One document to split at each offset. The xml may be truncated or faulty, because the parts must
// then give the same status and fault as one reader.
struct PartsCase {
    const char* name;
    std::string xml;
    // Whether some offset is a place between two tracks, where the parts must be joined.
    bool someOffsetJoins;
};

class TracksInParts : public testing::TestWithParam<PartsCase> {};

// Reads the document once with the default split as the reference, then twice per offset, in two
// parts and in three. The work grows with the square of the document's size, so the documents
// should stay small.
TEST_P(TracksInParts, GiveWhatOneReaderGivesWhereverTheOthersStart) {
    const std::string& xml = GetParam().xml;
    const LibraryContent serial = readLibrary(xml, TracksSplit{});
    bool anyJoined = false;
    // The end of the text counts as an offset too: nothing is left for the second part, and substr
    // at exactly the size returns an empty string instead of throwing.
    for (std::size_t at = 0; at <= xml.size(); ++at) {
        std::size_t kept = 0;
        const std::string different = difference(serial, readLibrary(xml, {false, {at}, &kept}));
        ASSERT_EQ(different, "") << "second part from offset " << at << ": \"" << xml.substr(at, 20)
                                 << "...\"";
        // One offset with both parts kept is enough to set this for the whole document.
        anyJoined = anyJoined || kept == 2;
        // And a third part, from halfway between there and the end.
        const std::size_t third = at + (xml.size() - at) / 2;
        // With 1000 bytes, offset 200 puts the third part at 600. At offsets 999 and 1000 both
        // starts coincide, so equal starts are tried as well.
        ASSERT_EQ(difference(serial, readLibrary(xml, {false, {at, third}})), "")
            << "parts from offsets " << at << " and " << third;
    }
    // Equal results alone prove little, since a load that dropped the second part and went on with
    // one reader would match too. At least one offset must really have joined two parts or, for
    // documents without a place between tracks, none may have.
    EXPECT_EQ(anyJoined, GetParam().someOffsetJoins);
}

// The length is rounded down: 1001 bytes at 0.3 keep 300.
std::string cut(const std::string& text, double fraction) {
    return text.substr(0, static_cast<std::size_t>(text.size() * fraction));
}

// In the case with two faults, a part starting after track 2 meets only the later one, yet the
// earlier must be reported. In the nesting cases the root, Tracks and the track itself are three
// open dictionaries, so maxDepth - 3 arrays bring the nesting to maxDepth and maxDepth - 2 arrays
// go one past it. The case names become test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Loader, TracksInParts,
    testing::Values(
        PartsCase{"PlainTracks", document(tracks(threeSongs())), true},
        PartsCase{"CommentBetweenTracksLooksLikeABoundary",
                  document(tracks(entry("1", song(1, "one")) +
                                  "\t\t<!-- </dict>\n<key>9</key><dict></dict> -->\n" +
                                  entry("2", song(2, "two")))),
                  true},
        PartsCase{"CdataInANameHoldsABoundary",
                  document(tracks(entry("1", song(1, "<![CDATA[a</dict>\n<key>x</key>]]>")) +
                                  entry("2", song(2, "two")))),
                  true},
        PartsCase{"NestedDictionaryInATrack",
                  document(tracks(entry("1", song(1, "one") +
                                                 "\t\t\t<key>Extra</key><dict><key>a</key>"
                                                 "<dict></dict>\n<key>b</key><integer>1</integer>"
                                                 "</dict>\n") +
                                  entry("2", song(2, "two")))),
                  true},
        PartsCase{
            "RepeatedKeysAcrossTheParts",
            document(tracks(threeSongs() + entry("1", song(4, "one again")) +
                            entry("3", song(5, "three again")) + entry("1", song(6, "last")))),
            true},
        PartsCase{"EntriesThatAreNoTracks",
                  document(tracks(entry("1", song(1, "one")) +
                                  "\t\t<key>5</key><string>x</string>\n\t\t<key>6</key><dict/>\n" +
                                  "\t\t<key>7</key><array><dict></dict></array>\n" +
                                  entry("2", song(2, "two")))),
                  true},
        PartsCase{"EmptyTracksDictionary", document("\t<key>Tracks</key><dict/>\n"), false},
        PartsCase{"TracksTwice",
                  document(tracks(threeSongs()) +
                           tracks(entry("8", song(8, "eight")) + entry("9", song(9, "nine")))),
                  true},
        PartsCase{"TruncatedInTheFirstTrack", cut(document(tracks(threeSongs())), 0.3), false},
        PartsCase{"TruncatedInTheSecondHalf", cut(document(tracks(threeSongs())), 0.75), true},
        PartsCase{"TwoFaultsTheFirstIsReported",
                  document(tracks(
                      entry("1", song(1, "one")) + entry("2", song(2, "two") + "<bogus/>") +
                      entry("3", song(3, "three")) + entry("4", song(4, "four") + "<alsobad/>"))),
                  true},
        PartsCase{"FaultOnlyAfterTheLastTrack",
                  document(tracks(threeSongs()) + "\t<integer>1</integer>\n"), true},
        PartsCase{"NestedToTheLimit",
                  document(tracks(entry("1", song(1, "one")) +
                                  entry("2", song(2, "two") + nested(plist::Reader::maxDepth - 3)) +
                                  entry("3", song(3, "three")))),
                  true},
        PartsCase{"NestedPastTheLimit",
                  document(tracks(entry("1", song(1, "one")) +
                                  entry("2", song(2, "two") + nested(plist::Reader::maxDepth - 2)) +
                                  entry("3", song(3, "three")))),
                  true},
        PartsCase{"AttributesSpacingAndLineEnds",
                  document("\t<key>Tracks</key><dict a='1'  >\r\n<key >1</key ><dict >" +
                           song(1, "one") + "</dict>\r\n<?pi x?><key>2</key>\r<dict>" +
                           song(2, "tw&amp;o&#x263A;") + "</dict ></dict>\n"),
                  true},
        PartsCase{"CharactersOfSeveralBytes",
                  document(tracks(entry("1", song(1, "\xC3\xA9t\xC3\xA9")) +
                                  entry("\xE2\x98\xBA", song(2, "\xF0\x9F\x8E\xB5")) +
                                  entry("3", song(3, "\xE6\x97\xA5")))),
                  true}),
    [](const testing::TestParamInfo<PartsCase>& info) { return info.param.name; });

// Covers the even split, where the offsets are not chosen by the test.
TEST(Loader, LargeLibraryIsReadInPartsLikeOneReader) {
    // Large enough to be read in parts.
    const std::string xml = librarygen::libraryText({.tracks = 6000, .playlists = 5, .seed = 3});
    std::size_t kept = 0;
    TracksSplit evenly = TracksSplit::evenly();
    evenly.partsKept = &kept;
    const LibraryContent parts = readLibrary(xml, evenly);
    EXPECT_EQ(kept, 8u) << "a library of " << xml.size() / 1000000 << " MB";
    // Checked against the number asked of the generator, because comparing the two loads would not
    // notice songs missing from both.
    EXPECT_EQ(parts.fullArray.size(), 6000u);
    EXPECT_EQ(difference(readLibrary(xml, TracksSplit{}), parts), "");
}

} // namespace
