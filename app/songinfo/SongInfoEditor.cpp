/*
 * Applies one edit song by song and remembers enough to reverse it. For each song the old values
 * are read first, then the record changes, then the file if it takes the edit. One edit is
 * remembered at a time: each apply replaces the last, and undo clears it.
 */
#include "app/songinfo/SongInfoEditor.h"

#include "app/tags/TagSnapshot.h"
#include "app/tags/TagWriter.h"

#include <cstdlib>

namespace quavera::songinfo {

void SongInfoEditor::keep(SongObj& song, const MaybeValues& fields) {
    for (std::size_t i = 0; i < kInfoFieldCount; ++i) {
        if (fields[i])
            library_.editSong(song, recordKey(fieldAt(i)), recordValue(fieldAt(i), *fields[i]));
    }
}

std::vector<FileProblem> SongInfoEditor::apply(const SongList& songs, const InfoEdit& edit,
                                               const WritesFile& writesFile) {
    std::vector<FileProblem> problems;
    std::vector<SongBefore> before;
    const tags::TagEdit tagEdit = tagEditOf(edit);
    for (const SongRef& song : songs) {
        SongBefore was{song, {}, std::nullopt};
        for (std::size_t i = 0; i < kInfoFieldCount; ++i) {
            // Must be read before keep() overwrites the record. Only the edit's own fields are
            // saved, so undo leaves the others as they are by then.
            if (edit.fields[i])
                was.record.fields[i] = infoValue(song->properties(), fieldAt(i));
        }
        keep(*song, edit.fields);
        if (writesFile && !tagEdit.touchesNothing() && writesFile(*song)) {
            const std::string& path = song->properties().fpath;
            // Taken before the write, which changes the very tags it has to hold.
            auto fileBefore = tags::snapshotTags(path, tagEdit);
            const tags::TagWriteResult written = tags::writeTags(path, tagEdit);
            // The snapshot is kept only when the write went through, so undo passes over files
            // that never took the edit.
            if (written.ok())
                was.file = std::move(fileBefore);
            else
                problems.push_back({path, written});
        }
        before.push_back(std::move(was));
    }
    last_ = std::move(before);
    return problems;
}

std::vector<FileProblem> SongInfoEditor::undo() {
    std::vector<FileProblem> problems;
    for (SongBefore& was : last_) {
        keep(*was.song, was.record.fields);
        if (!was.file)
            continue;
        const std::string& path = was.song->properties().fpath;
        if (const tags::TagWriteResult written = tags::writeTags(path, *was.file); !written.ok())
            problems.push_back({path, written});
    }
    // Cleared even when a file failed, so canUndo() turns false and a second call does nothing.
    last_.clear();
    return problems;
}

} // namespace quavera::songinfo
