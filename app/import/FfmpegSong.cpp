/*
 * Fills a song's description from an opened media reader: tags if asked for, then the stream's
 * figures, then the kind judged from codec, container and moving picture.
 */
#include "app/import/FfmpegSong.h"

#include "app/import/KindNames.h"
#include "app/import/TagFields.h"
#include "platform/audio/MediaFileReader.h"

namespace quavera::importer {

bool describeWithFfmpeg(const std::string& path, FfmpegPart part, SongDescription& song,
                        std::string& why) {
    const auto reader = MediaFileReader::open(path, &why);
    if (!reader)
        return false;
    const AudioFormat format = reader->sourceFormat();
    // Checked before song is written to, as the rate divides the frame count below; on either
    // failure song stays as it was.
    if (format.sampleRate <= 0) {
        why = "no sample rate";
        return false;
    }
    if (part == FfmpegPart::StreamAndTags) {
        describeFfmpegTags([&reader](const char* key) { return reader->metadata(key); }, song);
    }
    song.sampleRate = format.sampleRate;
    song.channels = format.channels;
    song.lengthMs = reader->totalFrames() * 1000 / format.sampleRate;
    song.bitRateKbps = static_cast<int>(reader->bitRate() / 1000);
    // song.size must be set beforehand. Bits per millisecond equal kbps: 4,000,000 bytes over
    // 200,000 ms give 160.
    if (song.bitRateKbps == 0 && song.lengthMs > 0) // the whole file's rate, as TagLib gives it
        song.bitRateKbps = static_cast<int>(song.size * 8 / uint64_t(song.lengthMs));
    song.kind = kindOfFfmpegFile(
        {reader->codecName(), reader->containerName(), reader->hasMovingPicture()}, path);
    return true;
}

} // namespace quavera::importer
