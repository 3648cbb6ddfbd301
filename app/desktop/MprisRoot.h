/*
 * Declares the D-Bus adaptor for the root MPRIS interface; Qt's meta-object system publishes the
 * properties and slots under the names written here, so renaming one changes what clients see.
 */
#pragma once

#include "app/desktop/MediaPlayerControls.h"

#include <QDBusAbstractAdaptor>
#include <QStringList>

namespace quavera {

// org.mpris.MediaPlayer2: who the player is, Raise and Quit.
class MprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    MprisRoot(QObject* object, MediaPlayerControls& player);

    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    // True promises clients a TrackList interface on the same object, which MprisTrackList
    // supplies.
    bool hasTrackList() const { return true; }
    QString identity() const;
    QString desktopEntry() const;
    // OpenUri takes local files of the kinds the player reads.
    QStringList supportedUriSchemes() const { return {QStringLiteral("file")}; }
    QStringList supportedMimeTypes() const;

public Q_SLOTS:
    void Raise();
    void Quit();

private:
    // Held by reference and used by Raise and the delayed Quit, so the player must outlive this
    // adaptor.
    MediaPlayerControls& player_;
};

} // namespace quavera
