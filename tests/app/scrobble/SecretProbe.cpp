// Test helper: keeps or reads a scrobbling secret the way Quavera does, with the settings in
// SETTINGS, and prints where secrets go ("keyring" or "file") and, for read, the value.
//   scrobble_secret_probe SETTINGS write KEY VALUE
//   scrobble_secret_probe SETTINGS read KEY

#include "app/scrobble/SecretStore.h"

#include <QCoreApplication>
#include <QSettings>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool write = args.size() == 5 && args[2] == "write";
    if (!write && !(args.size() == 4 && args[2] == "read")) {
        std::fputs("usage: scrobble_secret_probe SETTINGS write KEY VALUE | read KEY\n", stderr);
        return 2;
    }
    QSettings settings(args[1], QSettings::IniFormat);
    auto secrets = quavera::scrobble::openSecretStore(settings);
    const bool keyring = secrets->place() == quavera::scrobble::SecretStore::Place::Keyring;
    std::printf("%s\n", keyring ? "keyring" : "file");
    if (write) {
        return secrets->write(args[3], args[4]) ? 0 : 1;
    }
    std::printf("%s\n", secrets->read(args[3]).toUtf8().constData());
    return 0;
}
