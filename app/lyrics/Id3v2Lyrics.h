#pragma once
// Lyrics in ID3v2 frames: USLT (unsynced text, which often holds LRC) and SYLT (synced: pieces
// of text, each with its time).

#include "app/lyrics/Lyrics.h"

#include <cstddef>
#include <cstdint>

namespace quavera::lyrics {

// The body of a USLT frame: encoding, language, description, text. The text is read as LRC, so
// stamps in it make the lyrics synced.
Lyrics readUsltFrame(const uint8_t* body, size_t size);

// The body of a SYLT frame: encoding, language, time format, content type, description, then
// each piece of text followed by its 32-bit time. Empty for times counted in MPEG frames.
Lyrics readSyltFrame(const uint8_t* body, size_t size);

// Every USLT and SYLT frame of a whole ID3v2 tag (from its "ID3" header on); synced lyrics win,
// then the first frame with words.
Lyrics readId3v2Lyrics(const uint8_t* tag, size_t size);

} // namespace quavera::lyrics
