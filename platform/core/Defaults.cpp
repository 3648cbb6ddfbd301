#include "platform/core/Defaults.h"

namespace quavera {

Defaults::Defaults()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("Quavera"), QStringLiteral("Quavera"))) {
}

Defaults::Defaults(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::NativeFormat)) {}

Defaults& Defaults::standardUserDefaults() {
    static Defaults defaults;
    return defaults;
}

QVariant Defaults::objectForKey(const QString& key) const {
    return settings_->contains(key) ? settings_->value(key) : QVariant();
}

bool Defaults::boolForKey(const QString& key) const {
    return settings_->value(key, false).toBool();
}

void Defaults::setObjectForKey(const QVariant& value, const QString& key) {
    settings_->setValue(key, value);
    settings_->sync();
}

void Defaults::removeObjectForKey(const QString& key) {
    settings_->remove(key);
    settings_->sync();
}

} // namespace quavera
