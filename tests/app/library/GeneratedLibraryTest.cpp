// The streaming loader against a plain reading of the same generated file through the
// generic property-list tree.
#include "app/library/LibraryLoader.h"
#include "app/library/SongList.h"
#include "app/library/UrlPath.h"
#include "library_generator.h"

#include <gtest/gtest.h>
#include <quavera/plist/Parse.h>

namespace {

using namespace quavera;
using plist::Value;

// A key that is absent and a value that is not text are treated alike: both give the fallback.
std::string textOr(const plist::Dict& d, std::string_view k, std::string_view missing) {
    const Value* v = plist::find(d, k);
    const auto* s = v ? v->get<std::string>() : nullptr;
    return s ? *s : std::string(missing);
}

// Only integers count here. A value of another type, a real included, gives 0 just as an absent
// key does.
Number numberOr0(const plist::Dict& d, std::string_view k) {
    const Value* v = plist::find(d, k);
    if (const auto* i = v ? v->get<std::int64_t>() : nullptr) {
        return Number(*i);
    }
    return Number(std::int64_t{0});
}

// Builds the song the loader should have made, from the parsed tree alone. The fields with a
// fallback are set first; the loop over the column keys then stores what the track really holds,
// so a fallback stays only where the track has no usable value.
SongProperties referenceSong(const plist::Dict& track) {
    SongProperties p;
    p.name = textOr(track, "Name", "Unknown");
    p.artist = textOr(track, "Artist", "Unknown Artist");
    p.album = textOr(track, "Album", "Unknown Album");
    const Value* location = plist::find(track, "Location");
    // An absent location is passed on as nullopt, so fpathForLocation can tell it from a location
    // that is there but malformed.
    p.fpath = fpathForLocation(location ? std::optional<std::string>(*location->get<std::string>())
                                        : std::nullopt);
    p.time = numberOr0(track, "Total Time");
    p.size = numberOr0(track, "Size");
    p.trackID = numberOr0(track, "Track ID");
    p.rating = numberOr0(track, "Rating");
    for (const std::string_view k : SongProperties::columnKeys()) {
        const Value* v = plist::find(track, k);
        if (const auto* text = v ? v->get<std::string>() : nullptr) {
            p.setValue(k, *text);
        } else if (const auto* i = v ? v->get<std::int64_t>() : nullptr) {
            p.setValue(k, Number(*i));
        } else if (const auto* date = v ? v->get<plist::Date>() : nullptr) {
            // Dates are kept as a plain number of Unix seconds, so they compare like other numeric
            // columns.
            p.setValue(k, Number(date->unixSeconds));
        }
    }
    return p;
}

class GeneratedLibrary : public testing::Test {
protected:
    // The text is generated once and shared by all tests of the suite, which only read it. The set
    // seed makes each run see the same library, so a failure can be repeated.
    static void SetUpTestSuite() {
        text_ =
            new std::string(librarygen::libraryText({.tracks = 3000, .playlists = 30, .seed = 7}));
    }
    static void TearDownTestSuite() { delete text_; }
    static std::string* text_;
};
std::string* GeneratedLibrary::text_ = nullptr;

// Compares position by position, so the loader must also keep the order of the tracks in the file.
// The playlists are checked by count only, with the rules for accepting one written out again
// below.
TEST_F(GeneratedLibrary, LoaderAgreesWithTheGenericTree) {
    const auto content = readLibrary(*text_);
    ASSERT_EQ(content.status, LoadStatus::Loaded);
    const auto root = plist::parse(*text_);
    ASSERT_TRUE(root.has_value());
    const auto& tracks = *plist::find(*root->get<plist::Dict>(), "Tracks")->get<plist::Dict>();
    ASSERT_EQ(content.fullArray.size(), tracks.size());
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        ASSERT_EQ(content.fullArray[i]->properties(),
                  referenceSong(*tracks[i].value.get<plist::Dict>()))
            << "track " << tracks[i].key;
    }
    const auto& lists = *plist::find(*root->get<plist::Dict>(), "Playlists")->get<plist::Array>();
    std::size_t accepted = 0;
    for (const auto& list : lists) {
        const auto& d = *list.get<plist::Dict>();
        // Folders, smart playlists and the library may come without items; hidden ones are not
        // shown, apart from the library, which iTunes always hides.
        const Value* visible = plist::find(d, "Visible");
        const Value* folder = plist::find(d, "Folder");
        // Only the presence of the key counts, whatever its value, as the loader also gives a
        // playlist with Master false the library image.
        const bool master = plist::find(d, "Master");
        // The first get asks whether the value is a boolean at all; one of another type does not
        // hide the list.
        const bool hidden = visible && visible->get<bool>() && !*visible->get<bool>() && !master;
        const bool mayBeEmpty = (folder && folder->get<bool>() && *folder->get<bool>()) ||
                                plist::find(d, "Smart Info") || master;
        // The condition adds 1 for a playlist that should be shown: it needs a name, and items
        // unless its kind may come without them, and must not be hidden.
        accepted +=
            plist::find(d, "Name") && (plist::find(d, "Playlist Items") || mayBeEmpty) && !hidden;
    }
    EXPECT_EQ(content.playLists.size(), accepted);
}

TEST_F(GeneratedLibrary, MasterPlaylistShowsEverySong) {
    const auto content = readLibrary(*text_);
    ASSERT_FALSE(content.playLists.empty());
    EXPECT_EQ(content.playLists[0].properties().img, Image{"library"});
    // Equal sizes mean that no item of the playlist failed to find its song.
    EXPECT_EQ(buildSongList(content.fullArray, content.playLists[0].properties().entries).size(),
              content.fullArray.size());
}

TEST_F(GeneratedLibrary, EveryTruncationIsRefused) {
    // A cut anywhere leaves an unfinished document: the empty library, never a partial one.
    const std::string& text = *text_;
    // The step grows with the position, giving cuts at 0, 1, 2, 3, 5, 7, 10, 14 and so on. That is
    // dense at the start and keeps the number of parses small for a long text. The last ten bytes
    // are left alone, since a cut that took only white space after the closing tag would leave a
    // complete document. Adding 10 to the cut, rather than taking it from the size, keeps the
    // unsigned arithmetic from wrapping on a short text.
    for (std::size_t cut = 0; cut + 10 < text.size(); cut += 1 + cut / 3) {
        const auto content = readLibrary(std::string_view(text).substr(0, cut));
        ASSERT_EQ(content.status, LoadStatus::Malformed) << "cut at " << cut;
        ASSERT_TRUE(content.fullArray.empty());
    }
}

} // namespace
