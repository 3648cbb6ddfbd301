/*
 * Rebuilds a TTA file in memory and writes it back to the same path. The parts are joined in file
 * order: an ID3v2 tag if there was one, the untouched stream, the APEv2 tag, and the ID3v1 bytes
 * as they were. writeTags passes the path of its copy, so the overwriting in place does not happen
 * on the song's own file.
 */
#include "app/tags/TtaTagging.h"

#include "app/import/TtaFile.h"
#include "app/tags/TagFieldsEdit.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <taglib/apefooter.h>
#include <unistd.h>

namespace quavera::tags {

namespace {

constexpr uint64_t kId3v1Size = 128;

// Needs from <= to, as the unsigned difference would wrap. pread may deliver less than asked, so
// it repeats until the range is full; reaching the end of the file early counts as failure.
bool readRange(int fd, uint64_t from, uint64_t to, std::string& into) {
    into.resize(to - from);
    size_t done = 0;
    while (done < into.size()) {
        const ssize_t n =
            ::pread(fd, into.data() + done, into.size() - done, static_cast<off_t>(from + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The file must exist, as it is not created. Opening empties it, so everything to be kept has to
// be in memory by then.
bool writeWhole(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    // close comes first in the condition so that it runs even after a failed write; it can also
    // report a write error of its own.
    return ::close(fd) == 0 && done == bytes.size();
}

std::string asString(const TagLib::ByteVector& bytes) {
    return {bytes.data(), bytes.size()};
}

// Where the stream ends: before the APEv2 tag and an ID3v1 tag after it, when there are.
struct TailLayout {
    uint64_t streamEnd = 0;
    bool hasId3v1 = false;
};

// Works backwards from the end of the file. With 10000 bytes, an ID3v1 tag and an APEv2 tag of 500
// bytes, the stream ends at 10000 - 128 - 500 = 9372.
TailLayout tailLayout(const std::string& path, const importer::TtaFile& file) {
    TailLayout layout;
    layout.streamEnd = file.fileSize();
    std::string last;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && file.fileSize() >= kId3v1Size &&
        readRange(fd, file.fileSize() - kId3v1Size, file.fileSize(), last))
        layout.hasId3v1 = last.rfind("TAG", 0) == 0;
    if (fd >= 0)
        ::close(fd);
    if (layout.hasId3v1)
        layout.streamEnd -= kId3v1Size;
    // completeTagSize includes the footer, and the header when there is one.
    if (const auto* ape = file.apeTag())
        layout.streamEnd -= ape->footer()->completeTagSize();
    return layout;
}

} // namespace

TagWriteResult writeTtaTags(const std::string& path, const TagEdit& edit) {
    const auto file = importer::TtaFile::open(path);
    if (!file)
        return {TagWriteProblem::Damaged, {}};
    const TailLayout tail = tailLayout(path, *file);
    const uint64_t streamStart = file->stream().header_offset;
    // Tag sizes that reach back past the stream's start cannot be right, and would make the length
    // in readRange wrap.
    if (tail.streamEnd < streamStart)
        return {TagWriteProblem::Damaged, {}};

    std::string stream, id3v1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool read =
        fd >= 0 && readRange(fd, streamStart, tail.streamEnd, stream) &&
        (!tail.hasId3v1 || readRange(fd, file->fileSize() - kId3v1Size, file->fileSize(), id3v1));
    if (fd >= 0)
        ::close(fd);
    if (!read)
        return {TagWriteProblem::WriteFailed, std::strerror(errno)};

    std::string head;
    // The ID3v2 tag is edited only if the file has one; none is added.
    if (auto* id3v2 = file->id3v2Tag()) {
        applyEdit(edit, *id3v2);
        head = asString(id3v2->render());
    }
    // A file without an APEv2 tag gets this new one, while an existing tag belongs to `file` and
    // is changed there.
    TagLib::APE::Tag newApe;
    TagLib::APE::Tag* ape = file->apeTag() ? file->apeTag() : &newApe;
    applyEdit(edit, *ape);
    // The decoder finds the stream after an ID3v2 tag by the size the tag states.
    const std::string bytes = head + stream + asString(ape->render()) + id3v1;
    if (!writeWhole(path, bytes))
        return {TagWriteProblem::WriteFailed, std::strerror(errno)};
    return {};
}

} // namespace quavera::tags
