#pragma once
// Get Info's edits at work: each changed field kept in the songs' records (and so in the
// store), written into the songs' files where the user lets it, and the last edit undone in
// both.

#include "app/library/Library.h"
#include "app/songinfo/InfoEdit.h"
#include "app/tags/TagWriteResult.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quavera::songinfo {

// Whether a song's file takes the edit too; null: no file does.
using WritesFile = std::function<bool(const SongObj&)>;

// A file that kept its old bytes, and why.
struct FileProblem {
    std::string path;
    tags::TagWriteResult result;
};

class SongInfoEditor {
public:
    explicit SongInfoEditor(Library& library) : library_(library) {}

    // Returns the files that could not take the edit; their records change all the same.
    std::vector<FileProblem> apply(const SongList& songs, const InfoEdit& edit,
                                   const WritesFile& writesFile);
    bool canUndo() const { return !last_.empty(); }
    // Puts back what the last edit changed: the records' values, and the tags of the files it
    // wrote as they were before.
    std::vector<FileProblem> undo();

private:
    struct SongBefore {
        SongRef song;
        InfoEdit record;                   // the fields' values before the edit
        std::optional<tags::TagEdit> file; // the file's tags before, when it was written
    };
    void keep(SongObj& song, const MaybeValues& fields);

    Library& library_;
    std::vector<SongBefore> last_;
};

} // namespace quavera::songinfo
