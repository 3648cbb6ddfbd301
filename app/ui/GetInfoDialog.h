#pragma once
// Get Info: the editable fields of one song, or what several songs share (a field they do not
// share is blank, marked "Mixed"), their cover and lyrics, and a panel of what the file is. The
// dialog only shows and collects; the controller works out and applies the edit.

#include "app/library/SongObj.h"
#include "app/songinfo/InfoFields.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quavera {

struct GetInfoContent {
    songinfo::MaybeValues shown;
    bool severalSongs = false;
    QString heading;                      // the song's name and artist, or how many songs
    std::optional<std::string> cover;     // the cover the songs share, if they share one
    bool coverEditable = true;            // false while none of the songs' files may be written
    QList<QPair<QString, QString>> facts; // the read-only panel: what, and its value
};

// The read-only panel's rows for these songs: file, kind, length, bit rate, sample rate, size,
// play count, last played and date added (totals or shared values for several).
QList<QPair<QString, QString>> songFacts(const SongList& songs);

class GetInfoDialog : public QDialog {
    Q_OBJECT
public:
    explicit GetInfoDialog(const GetInfoContent& content, QWidget* parent = nullptr);

    // What each field holds now; see songinfo::editFrom for how it becomes an edit.
    songinfo::InfoValues entered() const;
    // The cover the user pasted, chose ("" for removed); none when it was left alone.
    const std::optional<std::string>& coverEdit() const { return coverEdit_; }

    void pasteCover();
    void chooseCover();
    void removeCover();

private:
    QWidget* buildDetails(const GetInfoContent& content);
    QWidget* buildArtwork(const GetInfoContent& content);
    QWidget* buildLyrics(const GetInfoContent& content);
    QWidget* buildFile(const GetInfoContent& content);
    QLineEdit* lineFor(songinfo::InfoField field, const QString& accessibleName,
                       const GetInfoContent& content);
    void showCover(const std::optional<std::string>& image);

    songinfo::PerField<QLineEdit*> lines_{};
    QPlainTextEdit* comments_ = nullptr;
    QPlainTextEdit* lyrics_ = nullptr;
    QCheckBox* compilation_ = nullptr;
    QComboBox* rating_ = nullptr;
    QLabel* cover_ = nullptr;
    bool severalSongs_ = false;
    std::optional<std::string> coverEdit_;
};

} // namespace quavera
