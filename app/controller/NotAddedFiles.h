#pragma once
// What an adding tells the user of the files it did not add: a notice naming the first few,
// and a list of every one with its reason, to read or copy. Files plainly not music (images,
// texts, playlists) are no failure: they are counted, never listed.

#include "app/import/LibraryImport.h"

#include <QString>

namespace quavera {

// Empty when every file that might hold sound came in.
QString notAddedNotice(const importer::ImportResult& result);
// One line per file not added: its path, then why.
QString notAddedList(const importer::ImportResult& result);
// "not a sound file", "damaged: …", "unreadable: …", in the user's language.
QString notAddedReason(const importer::UnreadableFile& file);

} // namespace quavera
