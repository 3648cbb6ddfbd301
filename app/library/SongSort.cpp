#include "app/library/SongSort.h"

#include "app/library/Halves.h"
#include "app/library/MemoryOrder.h"
#include "app/library/Prefetch.h"
#include "app/library/ReadingOrder.h"
#include "app/library/TextIds.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <numeric>
#include <optional>
#include <vector>

namespace quavera {

namespace {

// One song's place in the order: songs sort by key, each list of them stably.
struct Keyed {
    std::uint64_t key;
    std::uint32_t index;
};

// Stable, in linear time: four passes of sixteen bits, a pass skipped when every key has
// the same digit there (small ranks need one or two).
void radixSort(std::vector<Keyed>& items) {
    std::vector<Keyed> buffer(items.size());
    std::vector<std::uint32_t> start(65536 + 1);
    for (int shift = 0; shift < 64; shift += 16) {
        std::fill(start.begin(), start.end(), 0);
        for (const Keyed& item : items) {
            ++start[((item.key >> shift) & 0xFFFF) + 1];
        }
        if (std::find(start.begin(), start.end(), items.size()) != start.end()) {
            continue;
        }
        std::partial_sum(start.begin(), start.end(), start.begin());
        for (const Keyed& item : items) {
            buffer[start[(item.key >> shift) & 0xFFFF]++] = item;
        }
        items.swap(buffer);
    }
}

// A number as an unsigned key of the same order.
std::uint64_t orderedBits(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return (bits & (std::uint64_t{1} << 63)) ? ~bits : bits | (std::uint64_t{1} << 63);
}

// Collating is the slow part of a sort by text: many distinct texts are shared between two
// threads, each with a collator of its own.
std::vector<QCollatorSortKey> sortKeysOf(const std::vector<std::string_view>& texts) {
    std::vector<std::optional<QCollatorSortKey>> made(texts.size());
    inHalves(texts.size(), [&](std::size_t from, std::size_t to) {
        const QCollator collator = readingCollator();
        for (std::size_t i = from; i < to; ++i) {
            made[i].emplace(collator.sortKey(
                QString::fromUtf8(texts[i].data(), static_cast<qsizetype>(texts[i].size()))));
        }
    });
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (auto& key : made) {
        keys.push_back(std::move(*key));
    }
    return keys;
}

// Songs sorted by a text: each distinct text is collated once, and its rank is the key.
class TextRanks {
public:
    std::uint32_t idOf(std::string_view text) { return ids_.idOf(text); }

    // Rank of every id: texts the collator finds equal ("apple", "Apple") share one.
    std::vector<std::uint32_t> ranks() const {
        const std::vector<std::string_view>& texts = ids_.texts();
        std::vector<QCollatorSortKey> keys = sortKeysOf(texts);
        std::vector<std::uint32_t> order(texts.size());
        std::iota(order.begin(), order.end(), 0u);
        const auto before = [&](std::uint32_t a, std::uint32_t b) {
            return keys[a].compare(keys[b]) < 0;
        };
        inHalves(texts.size(), [&](std::size_t from, std::size_t to) {
            std::sort(order.begin() + static_cast<std::ptrdiff_t>(from),
                      order.begin() + static_cast<std::ptrdiff_t>(to), before);
        });
        std::inplace_merge(order.begin(),
                           order.begin() + static_cast<std::ptrdiff_t>(firstHalfEnd(order.size())),
                           order.end(), before);
        std::vector<std::uint32_t> rank(texts.size());
        std::uint32_t r = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i > 0 && keys[order[i - 1]].compare(keys[order[i]]) != 0) {
                ++r;
            }
            rank[order[i]] = r;
        }
        return rank;
    }

private:
    TextIds ids_;
};

struct SortValue {
    enum class Kind { Number, Text, None } kind = Kind::None;
    double number = 0;
    std::string_view text;
};

SortValue numberValue(double value) {
    return {SortValue::Kind::Number, value, {}};
}
SortValue textValue(std::string_view text) {
    return {SortValue::Kind::Text, 0, text};
}

// The number a key names directly, if any: the part of the record its sort reads.
const Number SongProperties::*numberField(std::string_view key) {
    if (key == key::time)
        return &SongProperties::time;
    if (key == key::size)
        return &SongProperties::size;
    if (key == key::trackID)
        return &SongProperties::trackID;
    if (key == key::rating)
        return &SongProperties::rating;
    return nullptr;
}

// The value of a key other than the ranked text fields.
SortValue sortValueOf(const SongProperties& p, std::string_view key) {
    if (key == key::time)
        return numberValue(p.time.real());
    if (key == key::size)
        return numberValue(p.size.real());
    if (key == key::trackID)
        return numberValue(p.trackID.intValue());
    if (key == key::rating)
        return numberValue(100.0 - p.rating.intValue());
    if (key == key::i)
        return {};
    const auto& columns = SongProperties::columnKeys();
    if (std::find(columns.begin(), columns.end(), key) != columns.end()) {
        if (const std::string* text = p.columnText(key))
            return text->empty() ? SortValue{} : textValue(*text);
        // A zero is how a typed column holds no value.
        const PropertyValue value = p.value(key);
        if (const auto* number = std::get_if<Number>(&value))
            return numberValue(number->real());
        return {};
    }
    if (const auto* others = p.otherValues().entries()) {
        for (const auto& [k, v] : *others) {
            if (k != key) {
                continue;
            }
            if (const auto* text = std::get_if<std::string>(&v)) {
                return textValue(*text);
            }
            if (const auto* number = std::get_if<Number>(&v)) {
                return numberValue(number->real());
            }
            return {};
        }
    }
    return {};
}

constexpr std::array<std::string_view, 4> rankedFields = {key::name, key::artist, key::album,
                                                          key::fpath};

std::optional<std::size_t> rankedField(std::string_view key) {
    const auto it = std::find(rankedFields.begin(), rankedFields.end(), key);
    return it == rankedFields.end() ? std::nullopt
                                    : std::optional<std::size_t>(it - rankedFields.begin());
}

const std::string& fieldText(const SongProperties& p, std::size_t field) {
    switch (field) {
    case 0:
        return p.name;
    case 1:
        return p.artist;
    case 2:
        return p.album;
    default:
        return p.fpath;
    }
}

std::uint32_t newRanking() {
    static std::atomic<std::uint32_t> last{0};
    std::uint32_t id = ++last;
    return id != 0 ? id : ++last;
}

// Each song's rank under the field by ranking; false when a song has none by it.
bool rankKeys(const SongList& songs, std::size_t field, std::uint32_t ranking,
              std::vector<Keyed>& keys) {
    keys.clear();
    if (ranking == 0) {
        return false;
    }
    keys.resize(songs.size());
    const std::vector<std::uint32_t> order = memoryOrder(songs);
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k + kReadAhead < order.size()) {
            readSoon(&songs[order[k + kReadAhead]]->properties().textRank(field));
        }
        const std::uint32_t i = order[k];
        const SongProperties::TextRank rank = songs[i]->properties().textRank(field);
        if (rank.ranking != ranking) {
            return false;
        }
        keys[i] = {rank.rank, i};
    }
    return true;
}

// Collates the field's texts of every song in the lists and stores each song's rank. A song
// in more than one list (the shown songs are mostly the library's) is looked up once: while
// the ranks are made, a song holds its text's id under a ranking of its own.
std::uint32_t rankSongs(std::size_t field, std::initializer_list<const SongList*> lists) {
    TextRanks texts;
    const std::uint32_t pending = newRanking();
    for (const SongList* list : lists) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (i + 2 * kReadAhead < list->size()) {
                readSoon(&(*list)[i + 2 * kReadAhead]->properties());
            }
            if (i + kReadAhead < list->size()) {
                readSoon(fieldText((*list)[i + kReadAhead]->properties(), field).data());
            }
            const SongProperties& song = (*list)[i]->properties();
            SongProperties::TextRank& held = song.textRank(field);
            if (held.ranking != pending) {
                held = {pending, texts.idOf(fieldText(song, field))};
            }
        }
    }
    const std::vector<std::uint32_t> rank = texts.ranks();
    const std::uint32_t ranking = newRanking();
    for (const SongList* list : lists) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (i + kReadAhead < list->size()) {
                readSoon(&(*list)[i + kReadAhead]->properties().textRank(field));
            }
            SongProperties::TextRank& held = (*list)[i]->properties().textRank(field);
            if (held.ranking == pending) {
                held = {ranking, rank[held.rank]};
            }
        }
    }
    return ranking;
}

// An album's songs run by disc, then by track, whichever way the albums run: the album's rank
// keeps the high half of each key, the disc and track numbers fill the low half.
void addTrackOrder(const SongList& records, std::vector<Keyed>& keys, bool ascending) {
    const auto clamp = [](const Number& n) {
        return static_cast<std::uint64_t>(std::clamp<std::int64_t>(n.intValue(), 0, 0xFFFF));
    };
    for (Keyed& k : keys) {
        const SongProperties& p = records[k.index]->properties();
        std::uint64_t place = clamp(p.discNumber) << 16 | clamp(p.trackNumber);
        if (!ascending) // the whole key is turned over for a descending sort
            place = ~place & 0xFFFFFFFF;
        k.key = k.key << 32 | place;
    }
}

// records in the order of the keyed lists: numbers before texts (ascending) or after them,
// songs without a value last.
void placeInOrder(SongList& records, std::vector<Keyed> texts, std::vector<Keyed> numbers,
                  const std::vector<std::uint32_t>& none, bool ascending) {
    for (auto* list : {&numbers, &texts}) {
        if (!ascending) {
            for (Keyed& item : *list) {
                item.key = ~item.key;
            }
        }
        radixSort(*list);
    }
    SongList sorted;
    sorted.reserve(records.size());
    const auto take = [&](const std::vector<Keyed>& list) {
        for (std::size_t k = 0; k < list.size(); ++k) {
            if (k + kReadAhead < list.size()) {
                readSoon(&records[list[k + kReadAhead].index]);
            }
            sorted.push_back(std::move(records[list[k].index]));
        }
    };
    take(ascending ? numbers : texts);
    take(ascending ? texts : numbers);
    for (const std::uint32_t i : none) {
        sorted.push_back(std::move(records[i]));
    }
    records = std::move(sorted);
}

} // namespace

void sortSongs(SongList& records, const SortDescriptor& sort) {
    SongSorter().sort(records, sort, records);
}

void SongSorter::sort(SongList& records, const SortDescriptor& sort, const SongList& library) {
    if (const auto field = rankedField(sort.key)) {
        // Within an artist its albums run in order, each in its own order (the sort below
        // keeps the order of equal keys).
        if (sort.key == key::artist)
            this->sort(records, {std::string(key::album), true}, library);
        std::uint32_t& ranking = rankings_[*field];
        std::vector<Keyed> keys;
        if (!rankKeys(records, *field, ranking, keys)) {
            ranking = &library == &records ? rankSongs(*field, {&records})
                                           : rankSongs(*field, {&library, &records});
            rankKeys(records, *field, ranking, keys);
        }
        if (sort.key == key::album)
            addTrackOrder(records, keys, sort.ascending);
        placeInOrder(records, std::move(keys), {}, {}, sort.ascending);
        return;
    }
    // Each song's value is read in memory order into a list in the list's order, then the
    // list is split by kind in its own order, so that songs of equal keys keep their order.
    TextRanks ranks;
    const auto number = numberField(sort.key);
    std::vector<std::uint64_t> keyOf(records.size());
    std::vector<SortValue::Kind> kindOf(records.size());
    const std::vector<std::uint32_t> order = memoryOrder(records);
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k + kReadAhead < order.size()) {
            const SongProperties& ahead = records[order[k + kReadAhead]]->properties();
            readSoon(number ? &(ahead.*number) : static_cast<const void*>(&ahead));
        }
        const std::uint32_t i = order[k];
        const SortValue value = sortValueOf(records[i]->properties(), sort.key);
        kindOf[i] = value.kind;
        if (value.kind == SortValue::Kind::Number) {
            keyOf[i] = orderedBits(value.number);
        } else if (value.kind == SortValue::Kind::Text) {
            keyOf[i] = ranks.idOf(value.text);
        }
    }
    std::vector<Keyed> numbers;
    std::vector<Keyed> texts;
    std::vector<std::uint32_t> none;
    // Whole-list room for the kind the key gives, so that the list is not copied as it grows.
    (number ? numbers : texts).reserve(records.size());
    for (std::uint32_t i = 0; i < records.size(); ++i) {
        switch (kindOf[i]) {
        case SortValue::Kind::Number:
            numbers.push_back({keyOf[i], i});
            break;
        case SortValue::Kind::Text:
            texts.push_back({keyOf[i], i});
            break;
        case SortValue::Kind::None:
            none.push_back(i);
            break;
        }
    }
    if (!texts.empty()) {
        const std::vector<std::uint32_t> rank = ranks.ranks();
        for (Keyed& t : texts) {
            t.key = rank[t.key];
        }
    }
    placeInOrder(records, std::move(texts), std::move(numbers), none, sort.ascending);
}

SortDescriptor sortAfterClickOn(const SortDescriptor& current, std::string_view key) {
    return {std::string(key), !(current.key == key && current.ascending)};
}

} // namespace quavera
