#pragma once
// The column browser: panes of the values the shown songs hold (genre, artist, album, ...),
// each listing the values of the songs the panes before it let through, and the songs every
// pane lets through. No widgets.

#include "app/browse/ReadingKeys.h"
#include "app/library/ShownFilter.h"
#include "app/library/SongObj.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quavera {

enum class BrowseField : std::uint8_t { Genre, Grouping, Composer, Artist, Album };

// One row of a pane below "All": a value, the songs without one, or (in the artist pane) the
// songs of compilation albums.
struct PaneValue {
    enum class Kind : std::uint8_t { Compilations, Text, Unknown };
    Kind kind = Kind::Text;
    std::string text; // empty unless kind is Text
    bool operator==(const PaneValue&) const = default;
};

struct PaneRow {
    const PaneValue* value = nullptr;
    std::uint32_t songs = 0; // of the songs that reach the pane
};

// The value a song shows in a pane of field. The artist pane shows the album artist when
// there is one, and puts every song of a compilation under Compilations.
PaneValue paneValueOf(const SongProperties& song, BrowseField field);

class ColumnBrowser : public ShownFilter {
public:
    // The panes, first to last; each filters the ones after it. Selections of fields that
    // stay are kept.
    void setFields(std::vector<BrowseField> fields);
    const std::vector<BrowseField>& fields() const { return fields_; }

    // ShownFilter: the songs to browse; selections whose values are still there are kept.
    void filterSongs(const SongList& songs) override;
    bool keeps(std::size_t position) const override { return kept_[position] != 0; }

    // The rows of a pane below "All", in reading order, each with its songs among those
    // the panes before let through.
    const std::vector<PaneRow>& rows(std::size_t pane) const { return panes_[pane].rows; }
    // The songs that reach a pane: the "All" row's count.
    std::uint32_t songsReaching(std::size_t pane) const { return panes_[pane].reaching; }
    // The songs every pane lets through.
    std::uint32_t songsKept() const { return keptCount_; }

    // Rows of rows(pane) chosen; none chosen is "All". A value chosen in a pane that the
    // panes before no longer let through is dropped.
    void select(std::size_t pane, const std::vector<std::size_t>& rows);
    std::vector<std::size_t> selectedRows(std::size_t pane) const;
    // The chosen values, to keep across restarts, and their counterpart; values not
    // among the songs are left out.
    std::vector<PaneValue> selectedValues(std::size_t pane) const;
    void selectValues(std::size_t pane, const std::vector<PaneValue>& values);

    // Told after every change of the panes' rows or selections.
    void setChanged(std::function<void()> changed) { changed_ = std::move(changed); }

private:
    struct Pane {
        std::vector<std::uint32_t> idOfSong;     // by song position
        std::vector<PaneValue> values;           // by id
        std::vector<std::uint32_t> readingOrder; // ids
        std::vector<std::uint8_t> chosen;        // by id
        std::vector<std::uint32_t> counts;       // by id
        std::vector<PaneRow> rows;
        std::uint32_t reaching = 0;
    };
    void numberValues(Pane& pane, BrowseField field);
    static void choose(Pane& pane, const std::vector<PaneValue>& values);
    void recount();
    void countOnce();
    bool dropUnreachedChoices();
    static bool anyChosen(const Pane& pane);

    std::vector<BrowseField> fields_{BrowseField::Genre, BrowseField::Artist, BrowseField::Album};
    SongList songs_;
    std::vector<Pane> panes_ = std::vector<Pane>(3);
    std::vector<std::uint8_t> kept_;
    std::uint32_t keptCount_ = 0;
    std::function<void()> changed_;
    ReadingKeys readingKeys_;
};

} // namespace quavera
