/*
 * Filters songs through a chain of panes, each narrowing what the next one sees. numberValues
 * gives every value in a pane an id, so that choices and counts are plain arrays indexed by it. A
 * change of fields, songs or selection ends in recount, which passes the songs through the panes,
 * drops choices no song reaches, rebuilds the rows and then calls the listener. Ids hold only
 * until the next numbering, so choices are carried across it as values.
 */
#include "app/browse/ColumnBrowser.h"

#include "app/library/TextIds.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace quavera {

namespace {

struct ValueView {
    PaneValue::Kind kind = PaneValue::Kind::Unknown;
    std::string_view text;
};

std::string_view groupingOf(const SongProperties& song) {
    const OtherValues::Entries* entries = song.otherValues().entries();
    if (!entries) {
        return {};
    }
    for (const auto& [key, value] : *entries) {
        // A Grouping entry that is not a string is treated as no value.
        if (key == "Grouping") {
            const auto* text = std::get_if<std::string>(&value);
            return text ? std::string_view(*text) : std::string_view();
        }
    }
    return {};
}

std::string_view textOfField(const SongProperties& song, BrowseField field) {
    switch (field) {
    case BrowseField::Genre:
        return song.genre;
    case BrowseField::Grouping:
        return groupingOf(song);
    case BrowseField::Composer:
        return song.composer;
    case BrowseField::Artist:
        return song.albumArtist.empty() ? std::string_view(song.artist)
                                        : std::string_view(song.albumArtist);
    case BrowseField::Album:
        return song.album;
    }
    return {};
}

ValueView valueViewOf(const SongProperties& song, BrowseField field) {
    // Tested before the text, so a compilation's own artists never appear in the artist pane; the
    // other panes still use the song's text.
    if (field == BrowseField::Artist && song.traits.compilation) {
        return {PaneValue::Kind::Compilations, {}};
    }
    const std::string_view text = textOfField(song, field);
    return text.empty() ? ValueView{} : ValueView{PaneValue::Kind::Text, text};
}

} // namespace

PaneValue paneValueOf(const SongProperties& song, BrowseField field) {
    const ValueView view = valueViewOf(song, field);
    return {view.kind, std::string(view.text)};
}

void ColumnBrowser::numberValues(Pane& pane, BrowseField field) {
    TextIds ids;
    // Compilations and songs without a value take the two ids after the texts'.
    constexpr std::uint32_t compilations = 0xFFFFFFFE;
    // Both are placeholders during the pass, because the number of texts is known only once every
    // song has been seen. With 3 distinct texts they become 3 and 4.
    constexpr std::uint32_t unknown = 0xFFFFFFFF;
    pane.idOfSong.resize(songs_.size());
    for (std::size_t s = 0; s < songs_.size(); ++s) {
        const ValueView view = valueViewOf(songs_[s]->properties(), field);
        pane.idOfSong[s] = view.kind == PaneValue::Kind::Text           ? ids.idOf(view.text)
                           : view.kind == PaneValue::Kind::Compilations ? compilations
                                                                        : unknown;
    }
    const auto textCount = static_cast<std::uint32_t>(ids.texts().size());
    for (std::uint32_t& id : pane.idOfSong) {
        if (id == compilations) {
            id = textCount;
        } else if (id == unknown) {
            id = textCount + 1;
        }
    }
    pane.values.clear();
    pane.values.reserve(textCount + 2);
    for (const std::string_view text : ids.texts()) {
        pane.values.push_back({PaneValue::Kind::Text, std::string(text)});
    }
    // Both are added even when no song has them, so that their ids always exist; recount leaves
    // out values with no songs.
    pane.values.push_back({PaneValue::Kind::Compilations, {}});
    pane.values.push_back({PaneValue::Kind::Unknown, {}});
    // Compilations first, songs without a value last, as people look for them.
    pane.readingOrder = {textCount};
    const std::vector<std::uint32_t> rank = readingKeys_.ranks(ids.texts());
    std::vector<std::uint32_t> texts(textCount);
    std::iota(texts.begin(), texts.end(), 0u);
    // Texts that read alike have the same rank; the stable sort leaves them in id order.
    std::stable_sort(texts.begin(), texts.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return rank[a] < rank[b]; });
    pane.readingOrder.insert(pane.readingOrder.end(), texts.begin(), texts.end());
    pane.readingOrder.push_back(textCount + 1);
    pane.chosen.assign(pane.values.size(), 0);
    pane.counts.assign(pane.values.size(), 0);
}

void ColumnBrowser::setFields(std::vector<BrowseField> fields) {
    std::vector<std::pair<BrowseField, std::vector<PaneValue>>> kept;
    for (std::size_t p = 0; p < fields_.size(); ++p) {
        // Saved before fields_ and panes_ are replaced, and matched by field below, so a selection
        // follows its pane to a new place.
        kept.emplace_back(fields_[p], selectedValues(p));
    }
    fields_ = std::move(fields);
    panes_.assign(fields_.size(), Pane{});
    for (std::size_t p = 0; p < fields_.size(); ++p) {
        numberValues(panes_[p], fields_[p]);
    }
    // Choices go back only after numberValues, which clears them, and in all panes before the
    // recount, so that it filters by the full selection.
    for (std::size_t p = 0; p < fields_.size(); ++p) {
        for (const auto& [field, values] : kept) {
            if (field == fields_[p]) {
                choose(panes_[p], values);
            }
        }
    }
    recount();
}

void ColumnBrowser::filterSongs(const SongList& songs) {
    std::vector<std::vector<PaneValue>> kept;
    for (std::size_t p = 0; p < panes_.size(); ++p) {
        kept.push_back(selectedValues(p));
    }
    songs_ = songs;
    for (std::size_t p = 0; p < panes_.size(); ++p) {
        // Must come before choose: the new song list gives new ids, and the old chosen flags would
        // mark other values.
        numberValues(panes_[p], fields_[p]);
        choose(panes_[p], kept[p]);
    }
    recount();
}

bool ColumnBrowser::anyChosen(const Pane& pane) {
    return std::find(pane.chosen.begin(), pane.chosen.end(), 1) != pane.chosen.end();
}

void ColumnBrowser::countOnce() {
    std::vector<std::uint8_t> narrows(panes_.size());
    for (std::size_t p = 0; p < panes_.size(); ++p) {
        Pane& pane = panes_[p];
        std::fill(pane.counts.begin(), pane.counts.end(), 0);
        pane.reaching = 0;
        narrows[p] = anyChosen(pane) ? 1 : 0;
    }
    kept_.assign(songs_.size(), 0);
    keptCount_ = 0;
    for (std::size_t s = 0; s < songs_.size(); ++s) {
        std::size_t p = 0;
        for (; p < panes_.size(); ++p) {
            Pane& pane = panes_[p];
            const std::uint32_t id = pane.idOfSong[s];
            // Counted before the test, so a song also counts in the pane that stops it. With Rock
            // chosen in the first pane, a Jazz song still adds to the Jazz row there but never
            // reaches the second pane. That keeps the unchosen values visible with their counts.
            ++pane.counts[id];
            ++pane.reaching;
            // A pane with nothing chosen stops no song; that is its "All" state.
            if (narrows[p] && !pane.chosen[id]) {
                break;
            }
        }
        if (p == panes_.size()) {
            kept_[s] = 1;
            ++keptCount_;
        }
    }
}

bool ColumnBrowser::dropUnreachedChoices() {
    for (Pane& pane : panes_) {
        if (!anyChosen(pane)) {
            continue;
        }
        for (std::size_t id = 0; id < pane.chosen.size(); ++id) {
            // No song reached this value, so while other choices remain, dropping it changes no
            // count and needs no new pass.
            if (pane.counts[id] == 0) {
                pane.chosen[id] = 0;
            }
        }
        // Nothing left chosen: the pane lets every song through now, and the panes after
        // it count again.
        if (!anyChosen(pane)) {
            // Stops here because the counts of the later panes are out of date; judging their
            // choices by them could drop values that are reachable again.
            return true;
        }
    }
    return false;
}

void ColumnBrowser::recount() {
    // Ends because each repeat follows a pane losing its last choice, and no choice is added in
    // between.
    do {
        countOnce();
    } while (dropUnreachedChoices());
    for (Pane& pane : panes_) {
        pane.rows.clear();
        for (const std::uint32_t id : pane.readingOrder) {
            if (pane.counts[id] > 0) {
                // Rows point into pane.values, so they must be rebuilt whenever that vector is
                // refilled.
                pane.rows.push_back({&pane.values[id], pane.counts[id]});
            }
        }
    }
    if (changed_) {
        changed_();
    }
}

void ColumnBrowser::select(std::size_t pane, const std::vector<std::size_t>& rows) {
    Pane& p = panes_[pane];
    std::vector<std::uint8_t> chosen(p.chosen.size(), 0);
    for (const std::size_t row : rows) {
        if (row < p.rows.size()) {
            // The row's pointer less the start of values gives the value's id, as row numbers skip
            // values without songs. Rows past the end are ignored.
            chosen[static_cast<std::size_t>(p.rows[row].value - p.values.data())] = 1;
        }
    }
    p.chosen = std::move(chosen);
    recount();
}

std::vector<std::size_t> ColumnBrowser::selectedRows(std::size_t pane) const {
    const Pane& p = panes_[pane];
    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < p.rows.size(); ++row) {
        if (p.chosen[static_cast<std::size_t>(p.rows[row].value - p.values.data())]) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<PaneValue> ColumnBrowser::selectedValues(std::size_t pane) const {
    std::vector<PaneValue> values;
    // Lets setFields and filterSongs save choices by pane number; a pane that does not exist has
    // none.
    if (pane >= panes_.size()) {
        return values;
    }
    const Pane& p = panes_[pane];
    for (std::size_t id = 0; id < p.chosen.size(); ++id) {
        if (p.chosen[id]) {
            values.push_back(p.values[id]);
        }
    }
    return values;
}

void ColumnBrowser::choose(Pane& pane, const std::vector<PaneValue>& values) {
    std::fill(pane.chosen.begin(), pane.chosen.end(), 0);
    for (const PaneValue& value : values) {
        const auto at = std::find(pane.values.begin(), pane.values.end(), value);
        // A value the songs no longer hold is left out.
        if (at != pane.values.end()) {
            pane.chosen[static_cast<std::size_t>(at - pane.values.begin())] = 1;
        }
    }
}

void ColumnBrowser::selectValues(std::size_t pane, const std::vector<PaneValue>& values) {
    if (pane < panes_.size()) {
        choose(panes_[pane], values);
        recount();
    }
}

} // namespace quavera
