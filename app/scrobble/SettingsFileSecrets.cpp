#include "app/scrobble/SettingsFileSecrets.h"

#include <QFile>
#include <QSettings>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quavera::scrobble {

QString SettingsFileSecrets::read(const QString& key) {
    return settings_.value(key).toString();
}

// Made owner-only before the secret goes in: QSettings saves through a new file that keeps the
// old one's permissions, so the secret is never in a file others may read.
bool SettingsFileSecrets::restrictToOwner() {
    const QByteArray path = QFile::encodeName(settings_.fileName());
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const bool restricted = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return restricted;
}

bool SettingsFileSecrets::write(const QString& key, const QString& value) {
    if (value.isEmpty()) {
        settings_.remove(key);
        settings_.sync();
        return settings_.status() == QSettings::NoError;
    }
    if (!restrictToOwner()) {
        return false;
    }
    settings_.setValue(key, value);
    settings_.sync();
    return settings_.status() == QSettings::NoError && restrictToOwner();
}

} // namespace quavera::scrobble
