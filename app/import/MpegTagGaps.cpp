/*
 * Completes an MP3's description from its tags without replacing anything already found. Raw ID3v2
 * frames come first and ID3v1 second; each source is read into its own SongDescription and merged
 * by fillGaps, so the earlier source wins. The ID3v2 step reuses describePropertyTags by answering
 * its property names from a map of frame texts.
 */
#include "app/import/MpegTagGaps.h"

#include "app/import/AudioFileKind.h"
#include "app/import/Id3v2Texts.h"
#include "app/import/TagFields.h"

#include <cstdlib>
#include <taglib/id3v1genres.h>
#include <taglib/id3v1tag.h>

namespace quavera::importer {

namespace {

// Text frames sit before the pictures as a rule; a tag is read this far at most.
constexpr size_t kMostTagBytes = 1 << 20;

// The frame holding each property describePropertyTags asks for.
constexpr std::pair<const char*, const char*> kFrames[] = {
    {"TITLE", "TIT2"},        {"ARTIST", "TPE1"}, {"ALBUM", "TALB"},       {"ALBUMARTIST", "TPE2"},
    {"COMPOSER", "TCOM"},     {"GENRE", "TCON"},  {"COMMENT", "COMM"},     {"GROUPING", "GRP1"},
    {"CONTENTGROUP", "TIT1"}, {"DATE", "TDRC"},   {"YEAR", "TYER"},        {"TRACKNUMBER", "TRCK"},
    {"DISCNUMBER", "TPOS"},   {"BPM", "TBPM"},    {"COMPILATION", "TCMP"},
};

// "(8)" and "8" name ID3v1's genres by number.
std::string genreName(const std::string& text) {
    // "(8)" loses its brackets and becomes "Jazz", while "(17)Rock" holds more than digits and is
    // returned whole. A number without a genre also keeps its text.
    const bool wrapped = text.size() > 2 && text.front() == '(' && text.back() == ')';
    const std::string digits = wrapped ? text.substr(1, text.size() - 2) : text;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return text;
    const TagLib::String name = TagLib::ID3v1::genre(std::atoi(digits.c_str()));
    return name.isEmpty() ? text : name.to8Bit(true);
}

void fillFromId3v2Frames(TagLib::MPEG::File& file, SongDescription& song) {
    file.seek(0);
    const TagLib::ByteVector header = file.readBlock(10);
    const auto* head = reinterpret_cast<const uint8_t*>(header.data());
    const size_t size = id3v2TagSize(head, header.size());
    if (size == 0)
        return;
    // Reading the header moved the position on, and the tag is wanted from its first byte, header
    // included.
    file.seek(0);
    const TagLib::ByteVector tag =
        file.readBlock(static_cast<unsigned long>(std::min(size, kMostTagBytes)));
    const auto texts = readId3v2Texts(reinterpret_cast<const uint8_t*>(tag.data()), tag.size());
    SongDescription read;
    describePropertyTags(
        [&texts](const char* key) -> std::string {
            // Keys without an entry, such as the ReplayGain ones, come back empty; fillGaps would
            // not carry those fields over anyway.
            for (const auto& [property, frame] : kFrames) {
                if (std::string_view(property) == key) {
                    const auto it = texts.find(frame);
                    return it == texts.end() ? std::string() : it->second;
                }
            }
            return {};
        },
        read);
    read.genre = genreName(read.genre);
    fillGaps(read, song);
}

void fillFromId3v1(TagLib::MPEG::File& file, SongDescription& song) {
    // False asks TagLib not to create a missing tag, so null has to be expected.
    const TagLib::ID3v1::Tag* v1 = file.ID3v1Tag(false);
    if (!v1)
        return;
    SongDescription read;
    // ID3v1 texts have fixed widths, padded with spaces or zeros.
    read.title = trimmedField(v1->title().to8Bit(true));
    read.artist = trimmedField(v1->artist().to8Bit(true));
    read.album = trimmedField(v1->album().to8Bit(true));
    read.comments = trimmedField(v1->comment().to8Bit(true));
    read.genre = v1->genre().to8Bit(true);
    read.year = static_cast<int>(v1->year());
    read.trackNumber = static_cast<int>(v1->track());
    fillGaps(read, song);
}

} // namespace

void fillMpegTagGaps(TagLib::MPEG::File& file, SongDescription& song) {
    // One missing text of the three is enough to read the frames, which then fill every gap
    // fillGaps covers, a missing composer included. ID3v1 goes last because its short fixed-width
    // texts would otherwise take the place of fuller ID3v2 ones.
    if (song.title.empty() || song.artist.empty() || song.album.empty())
        fillFromId3v2Frames(file, song);
    fillFromId3v1(file, song);
}

} // namespace quavera::importer
