#pragma once
// One Get Info edit: the fields it changes, and the cover when it changes that too.

#include "app/songinfo/InfoFields.h"
#include "app/tags/TagEdit.h"

#include <optional>
#include <string>

namespace quavera::songinfo {

struct InfoEdit {
    MaybeValues fields;               // the new value of each field that changes
    std::optional<std::string> cover; // the new cover image; "" removes it
    bool changesNothing() const;
};

// What the user changed, from what the dialog showed and what it holds now. With one song,
// every field that differs from what was shown (an emptied one too). With several, a field
// left blank stays as each song has it, and so does one left as shown. A number field's "0"
// (a compilation box unticked, a rating of none) is its empty value.
InfoEdit editFrom(const MaybeValues& shown, const InfoValues& entered, bool severalSongs);

// The edit as tags. The rating is not among them: it goes into files with every other rating
// change, when the user asks for that (StatsInFiles).
tags::TagEdit tagEditOf(const InfoEdit& edit);

} // namespace quavera::songinfo
