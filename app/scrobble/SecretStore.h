#pragma once
// Where the scrobbling secrets (the ListenBrainz token, the Last.fm secret and session key)
// are kept: in the desktop's keyring through its secret service where one runs, otherwise in
// the settings file, which is then readable by its owner only. Secrets are never logged.

#include <QString>
#include <memory>

class QSettings;

namespace quavera::scrobble {

inline constexpr const char* ListenBrainzURLKey = "Scrobbling/ListenBrainzURL";
inline constexpr const char* ListenBrainzTokenKey = "Scrobbling/ListenBrainzToken";
inline constexpr const char* LastFmApiKeyKey = "Scrobbling/LastFmAPIKey";
inline constexpr const char* LastFmSecretKey = "Scrobbling/LastFmSecret";
inline constexpr const char* LastFmSessionKeyKey = "Scrobbling/LastFmSessionKey";
inline constexpr const char* LastFmUserKey = "Scrobbling/LastFmUser";

class SecretStore {
public:
    enum class Place { Keyring, SettingsFile };

    virtual ~SecretStore() = default;
    // "" when none is kept.
    virtual QString read(const QString& key) = 0;
    // An empty value forgets the secret. False when it could not be kept.
    virtual bool write(const QString& key, const QString& value) = 0;
    virtual Place place() const = 0;
};

// The keyring when a secret service answers on the session bus, else `settings`' file.
std::unique_ptr<SecretStore> openSecretStore(QSettings& settings);

} // namespace quavera::scrobble
