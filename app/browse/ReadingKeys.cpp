/*
 * Turns texts into rank numbers, so that callers can sort in reading order by comparing integers.
 * Collation keys are kept between calls, so a text met before costs a lookup instead of a new key.
 */
#include "app/browse/ReadingKeys.h"

#include "app/library/ReadingOrder.h"

#include <QString>
#include <algorithm>
#include <numeric>

namespace quavera {

namespace {
// Past this many texts kept, a library's worth, the keys of texts gone are let go.
constexpr std::size_t kKeptTexts = 500'000;
} // namespace

ReadingKeys::ReadingKeys() : collator_(readingCollator()) {}

const QCollatorSortKey& ReadingKeys::keyOf(std::string_view text) {
    const auto found = keys_.find(std::string(text));
    if (found != keys_.end()) {
        return found->second;
    }
    return keys_
        .emplace(std::string(text), collator_.sortKey(QString::fromUtf8(
                                        text.data(), static_cast<qsizetype>(text.size()))))
        .first->second;
}

std::vector<std::uint32_t> ReadingKeys::ranks(const std::vector<std::string_view>& texts) {
    // Done only here, before any pointer into keys_ is taken; clearing later would leave the
    // pointers below dangling.
    if (keys_.size() > kKeptTexts) {
        keys_.clear();
    }
    std::vector<const QCollatorSortKey*> keys;
    keys.reserve(texts.size());
    for (const std::string_view text : texts) {
        // Later calls may insert more keys, so keys_ must not move its entries as it grows.
        keys.push_back(&keyOf(text));
    }
    std::vector<std::uint32_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return keys[a]->compare(*keys[b]) < 0; });
    std::vector<std::uint32_t> rank(texts.size());
    std::uint32_t r = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Texts with equal keys share a rank, and ranks have no gaps: sorted keys A, B, B, C get
        // 0, 1, 1, 2.
        if (i > 0 && keys[order[i - 1]]->compare(*keys[order[i]]) != 0) {
            ++r;
        }
        rank[order[i]] = r;
    }
    return rank;
}

} // namespace quavera
