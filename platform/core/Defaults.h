#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

namespace quavera {

inline constexpr const char* QuaveraLibraryPathKey = "QuaveraLibraryPath";
inline constexpr const char* QuaveraMiniControllerLevelKey = "QuaveraMiniControllerLevel";
// "Music folder on this computer" as it was kept before each library had its own; the first
// library loaded takes it over.
inline constexpr const char* QuaveraMusicFolderKey = "QuaveraMusicFolder";

// Per-user defaults store. Every write reaches the disk before it returns, so a
// value survives even a killed process without an explicit save.
class Defaults {
public:
    // The user's own store (~/.config/Quavera/Quavera.conf, or under $XDG_CONFIG_HOME).
    Defaults();
    // A store in the given file; tests use a temporary one.
    explicit Defaults(const QString& filePath);

    static Defaults& standardUserDefaults();

    // The stored object, or an invalid QVariant when none is stored.
    QVariant objectForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    void setObjectForKey(const QVariant& value, const QString& key);
    void removeObjectForKey(const QString& key);

    QSettings& settings() { return *settings_; }

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace quavera
