/*
 * Writes an edit into a sound file by way of a copy. writeTags finds the file's kind, has
 * FileReplacement make the copy, lets writeKind pick the writer for that kind, and commits only if
 * it succeeded. Each TagLib-based writer opens the copy, checks that it is usable, hands its tags
 * to applyEdit and saves; TTA has a writer of its own.
 */
#include "app/tags/TagWriter.h"

#include "app/import/AudioFileKind.h"
#include "app/tags/CoverImage.h"
#include "app/tags/FileReplacement.h"
#include "app/tags/TagFieldsEdit.h"
#include "app/tags/TtaTagging.h"

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/asffile.h>
#include <taglib/flacfile.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>

namespace quavera::tags {

namespace {

using importer::AudioFileKind;

TagWriteResult saved(bool ok) {
    return ok ? TagWriteResult{} : TagWriteResult{TagWriteProblem::WriteFailed, {}};
}

// TagLib can fall back to opening a file read-only, in which case a save would fail, so both
// conditions are checked before any edit.
template <typename File> bool usable(const File& file) {
    return file.isValid() && !file.readOnly();
}

TagWriteResult writeMpeg(const char* path, const TagEdit& edit) {
    // The false skips reading the audio properties, which tag writing does not need.
    TagLib::MPEG::File file(path, false);
    if (!usable(file))
        return {TagWriteProblem::Damaged, {}};
    // The true creates an ID3v2 tag when the file has none, so there is always a tag to edit. An
    // ID3v1 tag is updated when present but not asked for otherwise.
    applyEdit(edit, *file.ID3v2Tag(true));
    if (file.hasID3v1Tag())
        applyEdit(edit, *file.ID3v1Tag());
    // DoNotDuplicate keeps TagLib from filling gaps in one tag from the other, which could bring
    // back a field the edit has just emptied. StripNone leaves the file's other tags in place.
    return saved(file.save(TagLib::MPEG::File::AllTags, TagLib::File::StripNone, TagLib::ID3v2::v4,
                           TagLib::File::DoNotDuplicate));
}

TagWriteResult writeFlac(const char* path, const TagEdit& edit) {
    TagLib::FLAC::File file(path, false);
    if (!usable(file))
        return {TagWriteProblem::Damaged, {}};
    // FLAC keeps its pictures in blocks of their own, beside the comment.
    TagEdit words = edit;
    // With the cover still set, the Xiph overload of applyEdit would store the picture inside the
    // comment as well as in the block added below.
    words.cover.reset();
    applyEdit(words, *file.xiphComment(true));
    if (edit.cover) {
        file.removePictures();
        if (!edit.cover->empty())
            file.addPicture(newFlacPicture(*edit.cover));
    }
    return saved(file.save());
}

// A file whose one tag is reached through tag().
template <typename File> TagWriteResult writeOwnTag(const char* path, const TagEdit& edit) {
    // The type that File::tag() returns selects the applyEdit overload at compile time: ID3v2 for
    // AIFF, Xiph for the Ogg kinds, MP4 and ASF for theirs.
    File file(path, false);
    if (!usable(file) || !file.tag())
        return {TagWriteProblem::Damaged, {}};
    applyEdit(edit, *file.tag());
    return saved(file.save());
}

// WavPack, Monkey's Audio and Musepack: APEv2, with an ID3v1 tag kept in step when there is one.
template <typename File> TagWriteResult writeApe(const char* path, const TagEdit& edit) {
    File file(path, false);
    if (!usable(file))
        return {TagWriteProblem::Damaged, {}};
    // Creates the APEv2 tag when it is missing.
    applyEdit(edit, *file.APETag(true));
    if (file.hasID3v1Tag())
        applyEdit(edit, *file.ID3v1Tag());
    return saved(file.save());
}

TagWriteResult writeWav(const char* path, const TagEdit& edit) {
    TagLib::RIFF::WAV::File file(path, false);
    if (!usable(file))
        return {TagWriteProblem::Damaged, {}};
    // The edit goes into the ID3v2 chunk, and StripNone keeps the file's other tag from being
    // dropped on save.
    applyEdit(edit, *file.ID3v2Tag());
    return saved(
        file.save(TagLib::RIFF::WAV::File::AllTags, TagLib::File::StripNone, TagLib::ID3v2::v4));
}

// Works on the copy, never on the song's own path. Each case must name the TagLib class that
// matches the kind, since the kind was settled from the original file and is not checked again
// here.
TagWriteResult writeKind(AudioFileKind kind, const std::string& copy, const TagEdit& edit) {
    const char* path = copy.c_str();
    switch (kind) {
    case AudioFileKind::Mpeg:
        return writeMpeg(path, edit);
    case AudioFileKind::Flac:
        return writeFlac(path, edit);
    case AudioFileKind::Mp4:
        return writeOwnTag<TagLib::MP4::File>(path, edit);
    case AudioFileKind::OggVorbis:
        return writeOwnTag<TagLib::Ogg::Vorbis::File>(path, edit);
    case AudioFileKind::Opus:
        return writeOwnTag<TagLib::Ogg::Opus::File>(path, edit);
    case AudioFileKind::OggFlac:
        return writeOwnTag<TagLib::Ogg::FLAC::File>(path, edit);
    case AudioFileKind::Speex:
        return writeOwnTag<TagLib::Ogg::Speex::File>(path, edit);
    case AudioFileKind::Aiff:
        return writeOwnTag<TagLib::RIFF::AIFF::File>(path, edit);
    case AudioFileKind::Asf:
        return writeOwnTag<TagLib::ASF::File>(path, edit);
    case AudioFileKind::Wav:
        return writeWav(path, edit);
    case AudioFileKind::WavPack:
        return writeApe<TagLib::WavPack::File>(path, edit);
    case AudioFileKind::Ape:
        return writeApe<TagLib::APE::File>(path, edit);
    case AudioFileKind::Musepack:
        return writeApe<TagLib::MPC::File>(path, edit);
    case AudioFileKind::Tta:
        return writeTtaTags(copy, edit);
    case AudioFileKind::Other:
        break;
    }
    return {TagWriteProblem::NotTaggable, {}};
}

} // namespace

// A field counts as touched when it is set, even to "" or 0, since those are removals. A field
// added to TagEdit has to be added here too, or an edit of it alone would look empty.
bool TagEdit::touchesNothing() const {
    return !title && !artist && !albumArtist && !album && !genre && !composer && !grouping &&
           !comments && !lyrics && !year && !trackNumber && !trackCount && !discNumber &&
           !discCount && !compilation && !cover && !rating && !playCount;
}

TagWriteResult writeTags(const std::string& path, const TagEdit& edit) {
    // The kind by the original's name too (the copy's says nothing of it), and before any copy
    // is made: a path that names no sound file is never copied, let alone replaced.
    const auto kind = importer::audioFileKindOfFile(path);
    // An unset kind does not equal Other and passes on, so that FileReplacement can first report a
    // more exact problem with the path. Only if it finds none does the check below answer with
    // WriteFailed.
    if (kind == importer::AudioFileKind::Other)
        return {TagWriteProblem::NotTaggable, {}};
    FileReplacement replacement(path);
    if (!replacement.result().ok())
        return replacement.result();
    if (!kind)
        return {TagWriteProblem::WriteFailed, {}};
    // Returning here skips the commit, so the song's file is not replaced by a half-edited copy.
    if (const TagWriteResult written = writeKind(*kind, replacement.copyPath(), edit);
        !written.ok())
        return written;
    return replacement.commit();
}

} // namespace quavera::tags
