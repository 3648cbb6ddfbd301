#pragma once
// Texts put in reading order, each text collated once and its key kept: the panes and the
// album grid are made again at each search over mostly the same texts.

#include <QCollator>
#include <QCollatorSortKey>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quavera {

class ReadingKeys {
public:
    ReadingKeys();
    // The place of each text in reading order, from 0; texts the collator finds equal
    // ("apple", "Apple") share one.
    std::vector<std::uint32_t> ranks(const std::vector<std::string_view>& texts);

private:
    const QCollatorSortKey& keyOf(std::string_view text);

    QCollator collator_;
    std::unordered_map<std::string, QCollatorSortKey> keys_;
};

} // namespace quavera
