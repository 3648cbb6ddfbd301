/*
 * Turns the result of an import into text for the user: a short notice, and a fuller list with a
 * line for each unreadable file. Both take a file's reason from notAddedReason(), which picks the
 * words by the kind of failure and adds the detail found in the stored reason.
 */
#include "app/controller/NotAddedFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

namespace quavera {

namespace {

// At its default of -1, n leaves the text as it is; from 0 up it fills %n and lets the translation
// choose the plural form.
QString tr(const char* text, int n = -1) {
    return QCoreApplication::translate("NotAddedFiles", text, nullptr, n);
}

QString nameOf(const importer::UnreadableFile& file) {
    return QStringLiteral("“%1”").arg(QFileInfo(QString::fromStdString(file.path)).fileName());
}

QString number(std::size_t n) {
    return QLocale().toString(static_cast<qulonglong>(n));
}

// What follows the reason's own word ("damaged: <this>"), as the reader wrote it.
QString detailOf(const std::string& reason) {
    // Cuts at the first colon and space, so "damaged: bad header: 12" gives "bad header: 12"; a
    // reason without them is kept whole.
    const auto colon = reason.find(": ");
    return QString::fromStdString(colon == std::string::npos ? reason : reason.substr(colon + 2));
}

} // namespace

QString notAddedReason(const importer::UnreadableFile& file) {
    switch (file.failure) {
    case importer::ReadFailure::NotSound:
        return tr("not a sound file");
    case importer::ReadFailure::Damaged:
        return tr("damaged: %1").arg(detailOf(file.reason));
    case importer::ReadFailure::Unreadable:
        return tr("unreadable: %1").arg(detailOf(file.reason));
    }
    // Reached only by a failure value with no case above; the reason is then shown as stored,
    // untranslated.
    return QString::fromStdString(file.reason);
}

QString notAddedNotice(const importer::ImportResult& result) {
    const auto& files = result.unreadable;
    if (files.empty())
        return {};
    QString text;
    if (files.size() == 1) {
        // Both values go into one arg() call, so a "%2" inside a file name is not taken for a
        // marker.
        text =
            tr("Could not add %1: %2.").arg(nameOf(files.front()), notAddedReason(files.front()));
    } else {
        // Three files are all named and nothing follows; of five, the first three are named and
        // "and 2 more" follows.
        constexpr std::size_t named = 3;
        QStringList names;
        for (std::size_t i = 0; i < std::min(named, files.size()); ++i)
            names << nameOf(files[i]);
        text = tr("Could not add %1 files: %2").arg(number(files.size()), names.join(u", "));
        if (files.size() > named)
            text += tr(" and %1 more").arg(number(files.size() - named));
        text += u'.';
    }
    // Reached only when some file was unreadable: files that are not music bring up no notice by
    // themselves, though notAddedList() still counts them.
    if (const std::size_t others = result.notSoundFiles.size())
        text += tr(" %n other files are not music.", static_cast<int>(others));
    return text;
}

QString notAddedList(const importer::ImportResult& result) {
    QStringList lines;
    for (const importer::UnreadableFile& file : result.unreadable)
        lines << tr("%1: %2").arg(QString::fromStdString(file.path), notAddedReason(file));
    if (const std::size_t others = result.notSoundFiles.size())
        lines << tr("and %n other files that are not music (pictures, texts, playlists)",
                    static_cast<int>(others));
    return lines.join(u'\n');
}

} // namespace quavera
