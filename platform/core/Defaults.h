#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

namespace quavera {

inline constexpr const char* QuaveraLibraryPathKey = "QuaveraLibraryPath";
// The library file when the preferences name none.
inline constexpr const char* QuaveraDefaultLibraryPath = "~/Music/iTunes/iTunes Music Library.xml";
inline constexpr const char* QuaveraMiniControllerLevelKey = "QuaveraMiniControllerLevel";
// "Music folder on this computer" as it was kept before each library had its own; the first
// library loaded takes it over.
inline constexpr const char* QuaveraMusicFolderKey = "QuaveraMusicFolder";

class SettingsWriter;

// Per-user defaults store. Every write is handed to a writer thread as it returns, so a value
// survives a process killed a moment later, and the thread that set it never waits on the disk.
class Defaults {
public:
    // The user's own store (~/.config/Quavera/Quavera.conf, or under $XDG_CONFIG_HOME).
    Defaults();
    // A store in the given file; tests use a temporary one.
    explicit Defaults(const QString& filePath);
    ~Defaults();
    Defaults(const Defaults&) = delete;
    Defaults& operator=(const Defaults&) = delete;

    static Defaults& standardUserDefaults();

    // The stored object, or an invalid QVariant when none is stored.
    QVariant objectForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    void setObjectForKey(const QVariant& value, const QString& key);
    void removeObjectForKey(const QString& key);

    // Written through settings() directly: call keep() after, as the setters above do.
    QSettings& settings() { return *settings_; }
    void keep();

private:
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<SettingsWriter> writer_;
};

} // namespace quavera
