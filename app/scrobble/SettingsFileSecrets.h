#pragma once
// Secrets in the settings file, for desktops without a secret service: the file is made
// readable and writable by its owner only before a secret is written to it.

#include "app/scrobble/SecretStore.h"

namespace quavera::scrobble {

class SettingsFileSecrets : public SecretStore {
public:
    explicit SettingsFileSecrets(QSettings& settings) : settings_(settings) {}
    QString read(const QString& key) override;
    bool write(const QString& key, const QString& value) override;
    Place place() const override { return Place::SettingsFile; }

private:
    bool restrictToOwner();

    QSettings& settings_;
};

} // namespace quavera::scrobble
