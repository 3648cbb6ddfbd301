/*
 * Finds the cover of a song, first in its tags and then among the image files of its folder. The
 * kind of audio file decides how it is opened, and the class of the opened file decides which
 * reader gets its tag: ID3v2, FLAC pictures, MP4 or APEv2. The readers copy out the encoded bytes
 * without decoding them. An empty result stands both for no cover and for a file that could not be
 * opened, so a caller can simply try the next place.
 */
#include "app/coverart/CoverArt.h"

#include "app/import/AudioFileKind.h"
#include "app/import/TagLibFile.h"
#include "app/import/TtaFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>

namespace quavera::coverart {

using importer::AudioFileKind;
using importer::audioFileKindOfFile;
using importer::openTagLibFile;
using importer::TtaFile;

namespace {

// Empty picture data counts as no cover, which lets findCover() go on to the folder.
std::optional<CoverImage> fromBytes(const TagLib::ByteVector& bytes) {
    if (bytes.isEmpty())
        return std::nullopt;
    // Copied with its length, since image data contains zero bytes, and so that it outlives the
    // file it came from.
    return CoverImage{std::string(bytes.data(), bytes.size())};
}

std::optional<CoverImage> fromId3v2(const TagLib::ID3v2::Tag* tag) {
    if (!tag)
        return std::nullopt;
    const auto& frames = tag->frameListMap();
    const auto it = frames.find("APIC");
    if (it == frames.end() || it->second.isEmpty())
        return std::nullopt;
    using Picture = TagLib::ID3v2::AttachedPictureFrame;
    const Picture* chosen = nullptr;
    // The first picture is taken and gives way only to the first front cover. With the types
    // Other, FrontCover, FrontCover the second one is chosen.
    for (const auto* frame : it->second) {
        // The cast passes over a frame that TagLib did not read as an attached picture. If that
        // goes for all of them, chosen stays null.
        const auto* picture = dynamic_cast<const Picture*>(frame);
        if (picture && (!chosen || (picture->type() == Picture::FrontCover &&
                                    chosen->type() != Picture::FrontCover)))
            chosen = picture;
    }
    return chosen ? fromBytes(chosen->picture()) : std::nullopt;
}

// Makes the same choice as fromId3v2(). It serves FLAC's own picture blocks as well as the
// comments of FLAC, Vorbis and Opus files.
std::optional<CoverImage> fromFlacPictures(const TagLib::List<TagLib::FLAC::Picture*>& pictures) {
    const TagLib::FLAC::Picture* chosen = nullptr;
    for (const auto* picture : pictures) {
        if (!chosen || (picture->type() == TagLib::FLAC::Picture::FrontCover &&
                        chosen->type() != TagLib::FLAC::Picture::FrontCover))
            chosen = picture;
    }
    return chosen ? fromBytes(chosen->data()) : std::nullopt;
}

std::optional<CoverImage> fromMp4(TagLib::MP4::File& file) {
    const auto* tag = file.tag();
    if (!tag || !tag->contains("covr"))
        return std::nullopt;
    const auto covers = tag->item("covr").toCoverArtList();
    // front() needs an element, hence the test. MP4 covers carry no picture type, so the first one
    // is taken.
    return covers.isEmpty() ? std::nullopt : fromBytes(covers.front().data());
}

// An APEv2 binary item: the picture's file name, a zero byte, the image.
std::optional<CoverImage> fromApe(const TagLib::APE::Tag* tag) {
    if (!tag)
        return std::nullopt;
    const auto& items = tag->itemListMap();
    // TagLib turns the keys of this map into upper case, so this finds the item however the file
    // spells it.
    const auto it = items.find("COVER ART (FRONT)");
    if (it == items.end())
        return std::nullopt;
    const TagLib::ByteVector value = it->second.binaryData();
    const int nameEnd = value.find('\0');
    if (nameEnd < 0)
        return std::nullopt;
    // The image starts just after the zero byte: for the name "a.jpg" that byte is at 5 and the
    // image begins at 6. If nothing follows, fromBytes() returns no cover.
    return fromBytes(value.mid(static_cast<unsigned>(nameEnd) + 1));
}

std::optional<CoverImage> fromTta(const std::string& path) {
    const auto file = TtaFile::open(path);
    if (!file)
        return std::nullopt;
    // The ID3v2 picture goes before the APEv2 one. Both readers accept a null tag, so a file with
    // one tag or none needs no test here.
    if (auto cover = fromId3v2(file->id3v2Tag()))
        return cover;
    return fromApe(file->apeTag());
}

// A null file fails every cast below and ends as no cover.
std::optional<CoverImage> fromTagLibFile(TagLib::File* file) {
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file))
        return fromId3v2(mpeg->ID3v2Tag());
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file))
        return fromMp4(*mp4);
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        // A FLAC file can hold pictures in blocks of its own and in its Xiph comment. The comment
        // is read only when the blocks give nothing.
        if (auto cover = fromFlacPictures(flac->pictureList()))
            return cover;
        return flac->xiphComment() ? fromFlacPictures(flac->xiphComment()->pictureList())
                                   : std::nullopt;
    }
    if (auto* vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file))
        return vorbis->tag() ? fromFlacPictures(vorbis->tag()->pictureList()) : std::nullopt;
    if (auto* opus = dynamic_cast<TagLib::Ogg::Opus::File*>(file))
        return opus->tag() ? fromFlacPictures(opus->tag()->pictureList()) : std::nullopt;
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
        return fromId3v2(wav->ID3v2Tag());
    // For AIFF, tag() is itself the ID3v2 tag.
    if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file))
        return fromId3v2(aiff->tag());
    // APEv2, as for TTA.
    if (auto* wavPack = dynamic_cast<TagLib::WavPack::File*>(file))
        return fromApe(wavPack->APETag());
    if (auto* ape = dynamic_cast<TagLib::APE::File*>(file))
        return fromApe(ape->APETag());
    if (auto* mpc = dynamic_cast<TagLib::MPC::File*>(file))
        return fromApe(mpc->APETag());
    return std::nullopt;
}

std::string lowered(std::string text) {
    // tolower() is undefined for negative values other than EOF, so each byte is passed as
    // unsigned char. Bytes of accented letters may be negative as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Lower is better; empty for a file that is no cover image.
std::optional<int> coverNameRank(const std::filesystem::path& file) {
    const std::string extension = lowered(file.extension().string());
    if (extension != ".jpg" && extension != ".jpeg" && extension != ".png")
        return std::nullopt;
    const std::string stem = lowered(file.stem().string());
    constexpr std::array<const char*, 3> kExactNames = {"cover", "folder", "front"};
    // The position in the array is the rank: cover 0, folder 1, front 2. The whole stem must
    // match, so "Cover.JPG" gets 0 but "cover2.jpg" gets none.
    for (int i = 0; i < static_cast<int>(kExactNames.size()); ++i) {
        if (stem == kExactNames[static_cast<size_t>(i)])
            return i;
    }
    // rfind() from position 0 tests for a prefix only. "AlbumArtSmall.jpg" passes and gets rank 3,
    // behind the exact names.
    if (stem.rfind("albumart", 0) == 0)
        return static_cast<int>(kExactNames.size());
    return std::nullopt;
}

std::optional<CoverImage> readImageFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The extra parentheses around the first argument keep the line from being parsed as a
    // function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return std::nullopt;
    return CoverImage{std::move(bytes)};
}

} // namespace

std::optional<CoverImage> embeddedCover(const std::string& songPath) {
    const auto kind = audioFileKindOfFile(songPath);
    if (!kind)
        return std::nullopt;
    if (*kind == AudioFileKind::Tta)
        return fromTta(songPath);
    const auto opened = openTagLibFile(songPath, *kind, false);
    // The opened file owns the tags, and the cover is copied out of them before it closes on
    // return.
    return opened ? fromTagLibFile(opened->file.get()) : std::nullopt;
}

std::optional<std::string> folderCoverPath(const std::string& songPath) {
    namespace fs = std::filesystem;
    // Given an error code, the constructor reports a missing or unreadable folder instead of
    // throwing.
    std::error_code error;
    fs::directory_iterator it(fs::path(songPath).parent_path(), error);
    if (error)
        return std::nullopt;
    // Among several AlbumArt* files (Windows writes a small and a large one)
    // the largest wins.
    std::optional<std::pair<int, std::uintmax_t>> best;
    fs::path bestPath;
    for (const auto& entry : it) {
        const auto rank = coverNameRank(entry.path());
        // The name is tested first, which spares asking the file system about other entries. A
        // directory named "cover.jpg" is passed over.
        if (!rank || !entry.is_regular_file(error))
            continue;
        const std::uintmax_t size = entry.file_size(error);
        // Rank decides before size: a small folder.jpg (1) beats a large AlbumArt file (3). Size
        // settles equal ranks, so of cover.jpg and cover.png the larger is taken.
        if (!best || *rank < best->first || (*rank == best->first && size > best->second)) {
            best = std::pair{*rank, size};
            bestPath = entry.path();
        }
    }
    if (!best)
        return std::nullopt;
    return bestPath.string();
}

std::optional<CoverImage> findCover(const std::string& songPath) {
    if (auto cover = embeddedCover(songPath))
        return cover;
    const auto image = folderCoverPath(songPath);
    return image ? readImageFile(*image) : std::nullopt;
}

} // namespace quavera::coverart
