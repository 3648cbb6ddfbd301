#include "platform/core/Defaults.h"

#include "platform/core/SettingsWriter.h"

#include <QEvent>
#include <QObject>

namespace quavera {

namespace {

// QSettings writes itself from the event loop of the thread that owns it; the writer does
// that instead, so this filter drops those requests.
class NoSyncOnThisThread final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::UpdateRequest;
    }
};

std::unique_ptr<SettingsWriter> writerFor(QSettings& settings) {
    settings.installEventFilter(new NoSyncOnThisThread(&settings));
    return std::make_unique<SettingsWriter>(settings.fileName(), settings.format());
}

} // namespace

Defaults::Defaults()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("Quavera"), QStringLiteral("Quavera"))),
      writer_(writerFor(*settings_)) {}

Defaults::Defaults(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::NativeFormat)),
      writer_(writerFor(*settings_)) {}

Defaults::~Defaults() {
    writer_.reset(); // what is pending reaches the disk first
}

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
    keep();
}

void Defaults::removeObjectForKey(const QString& key) {
    settings_->remove(key);
    keep();
}

void Defaults::keep() {
    writer_->writeSoon();
}

} // namespace quavera
