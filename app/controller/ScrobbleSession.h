#pragma once
// Scrobbling as the running application does it: the services the settings name, the song
// the player started and where it is, and what the preferences show (the user a token
// belongs to, a refused token, listens kept aside).

#include "app/scrobble/Scrobbler.h"
#include "app/scrobble/SecretStore.h"

#include <QMap>
#include <QObject>
#include <QTimer>
#include <memory>

class QSettings;

namespace quavera {

class Player;
class SongObj;
using SongRef = std::shared_ptr<SongObj>;

class ScrobbleSession : public QObject {
    Q_OBJECT
public:
    ScrobbleSession(store::LibraryStore& store, QSettings& settings, const Player& player,
                    QObject* parent = nullptr);

    // Builds the services from the settings and secrets, and sends what waits for them.
    void useSettings();
    void songStarted(const SongRef& song);
    // The player moved the position: what lies between is not listened to.
    void seeked(std::int32_t frames);
    // Where the playing song is, as the poll asks every 250 ms.
    void followPlayback();

    scrobble::SecretStore& secrets() { return *secrets_; }
    store::LibraryStore& store() { return store_; }
    // The last word of a service that refused the credentials; empty while they are not.
    QString refusal(const QString& service) const { return refusals_.value(service); }

Q_SIGNALS:
    // Something the preferences show changed: a refusal, a listen kept aside.
    void stateChanged();

private:
    store::LibraryStore& store_;
    QSettings& settings_;
    const Player& player_;
    std::unique_ptr<scrobble::SecretStore> secrets_;
    scrobble::Scrobbler scrobbler_;
    QTimer poll_;
    QMap<QString, QString> refusals_;
};

} // namespace quavera
