#include "app/import/Id3v2Texts.h"

#include "app/import/Id3v2Frames.h"

namespace quavera::importer {

namespace {

// A comment frame: encoding, language, description, text. Only the plain comment (no
// description) is the song's; "iTunNORM" and the like are kept by other readers.
void readComment(const uint8_t* body, size_t size,
                 std::unordered_map<std::string, std::string>& texts) {
    if (size < 5 || body[0] > 3)
        return;
    size_t used = 0;
    if (!id3v2Text(body + 4, size - 4, body[0], &used).empty())
        return;
    const std::string text = id3v2Text(body + 4 + used, size - 4 - used, body[0]);
    if (!text.empty())
        texts.emplace("COMM", text);
}

void readFrame(const std::string& id, const uint8_t* body, size_t size,
               std::unordered_map<std::string, std::string>& texts) {
    if (id == "COMM") {
        readComment(body, size, texts);
    } else if (id[0] == 'T' && id != "TXXX" && size > 1 && body[0] <= 3) {
        std::string text = id3v2Text(body + 1, size - 1, body[0]);
        if (!text.empty())
            texts.emplace(id, std::move(text)); // the first of repeated frames wins
    }
}

} // namespace

std::unordered_map<std::string, std::string> readId3v2Texts(const uint8_t* tag, size_t size) {
    std::unordered_map<std::string, std::string> texts;
    forEachId3v2Frame(tag, size,
                      [&texts](const std::string& id, const uint8_t* body, size_t bodySize) {
                          readFrame(id, body, bodySize, texts);
                      });
    return texts;
}

} // namespace quavera::importer
