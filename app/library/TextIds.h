#pragma once
// Numbers the distinct texts of a long list, for work done once per distinct text.

#include <cstdint>
#include <string_view>
#include <vector>

namespace quavera {

// Ids count from 0 in the order the texts first appear. The texts are not copied: they must
// outlive the numbering. One flat table, so that numbering 200,000 songs' texts allocates
// nothing per text and reads the table where the text's hash points, not a chain of nodes.
class TextIds {
public:
    std::uint32_t idOf(std::string_view text);
    // The text of each id.
    const std::vector<std::string_view>& texts() const { return texts_; }

private:
    struct Slot {
        std::uint32_t idPlusOne = 0; // 0: empty
        std::uint32_t hash = 0;
    };
    void grow();

    std::vector<Slot> slots_ = std::vector<Slot>(64);
    std::vector<std::string_view> texts_;
};

} // namespace quavera
