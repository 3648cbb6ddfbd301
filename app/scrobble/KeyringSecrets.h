#pragma once
// Secrets in the desktop's keyring through the freedesktop secret service (libsecret).

#include "app/scrobble/SecretStore.h"

namespace quavera::scrobble {

class KeyringSecrets : public SecretStore {
public:
    // True when a secret service answers on the session bus.
    static bool serviceRuns();

    QString read(const QString& key) override;
    bool write(const QString& key, const QString& value) override;
    Place place() const override { return Place::Keyring; }
};

} // namespace quavera::scrobble
