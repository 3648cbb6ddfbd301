#pragma once
// The view as the user left it, kept in the settings across restarts: which window was shown and
// where, the song table's columns and font, the volume, the source shown, the sort of every
// source and the textured background. Plain values in, plain values out; the controller reads
// them from the widgets and gives them back.

#include "app/library/SongSort.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>

namespace quavera {

class Defaults;

class ViewState {
public:
    // scaleFactor is the screen's device pixel ratio: each keeps its own window geometry, so
    // that a run at another one leaves this one's windows as they were.
    ViewState(Defaults& defaults, double scaleFactor);

    enum class Window { Main, MiniPlayer };
    Window shownWindow() const;
    void setShownWindow(Window window);
    // Empty when none is kept; from another scale factor when none is kept for this one.
    QByteArray geometry(Window window) const;
    void setGeometry(Window window, const QByteArray& geometry);

    // "identifier=width", in the order shown; empty when none is kept.
    QStringList songTableColumns() const;
    void setSongTableColumns(const QStringList& layout);
    // A font the user chose, as QFont::toString; empty for the desktop's own.
    QString songTableFont() const;
    void setSongTableFont(const QString& font);
    bool texturedBackground() const;
    void setTexturedBackground(bool textured);
    // 0.0 to 1.0.
    std::optional<float> volume() const;
    void setVolume(float level);

    // The source shown, by the persistent ID of its playlist.
    std::optional<std::uint64_t> selectedSource() const;
    void setSelectedSource(std::optional<std::uint64_t> persistentID);
    // The sort each source was last shown in ("i" for a playlist's own order).
    std::optional<SortDescriptor> sortOf(std::uint64_t persistentID) const;
    void setSortOf(std::uint64_t persistentID, const SortDescriptor& sort);

    // The column browser: shown or not, its panes by field name ("genre", ...), the values
    // chosen in the pane of each field.
    bool columnBrowserShown() const;
    void setColumnBrowserShown(bool shown);
    QStringList columnBrowserPanes() const;
    void setColumnBrowserPanes(const QStringList& fields);
    QStringList columnBrowserChoices(const QString& field) const;
    void setColumnBrowserChoices(const QString& field, const QStringList& choices);

    // The album grid: shown or not, and its covers' side in pixels (0 when none is kept).
    bool albumsShown() const;
    void setAlbumsShown(bool shown);
    int albumCoverSide() const;
    void setAlbumCoverSide(int side);

private:
    QString geometryKey(Window window, double scaleFactor) const;
    void readSorts();
    void writeSorts();

    Defaults& defaults_;
    double scaleFactor_;
    std::map<std::uint64_t, SortDescriptor> sorts_;
};

} // namespace quavera
