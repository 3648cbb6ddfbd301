#pragma once
// The Library page of the preferences: whether edits are written into the song files, for the
// songs added in Quavera and for an iTunes library's, and whether ratings and play counts go
// there too. It only shows and hands back the choices.

#include "app/songinfo/TagWritingPrefs.h"

#include <QWidget>

class QCheckBox;

namespace quavera {

class LibraryPage : public QWidget {
    Q_OBJECT
public:
    explicit LibraryPage(QWidget* parent = nullptr);

    void showPrefs(const songinfo::TagWritingPrefs& prefs);
    songinfo::TagWritingPrefs chosen() const;

private:
    QCheckBox* songsAddedHere_;
    QCheckBox* iTunesSongs_;
    QCheckBox* ratingsAndPlayCounts_;
};

} // namespace quavera
