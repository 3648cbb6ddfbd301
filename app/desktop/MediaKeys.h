#pragma once

#include "app/desktop/MediaPlayerControls.h"

#include <QObject>

namespace quavera {

// The keyboard's media keys while one of the player's windows has the focus (a desktop that
// takes them for itself sends them through MPRIS instead): play, pause, next, previous, stop.
// Installed as an event filter on the application.
class MediaKeys : public QObject {
    Q_OBJECT
public:
    explicit MediaKeys(MediaPlayerControls& player, QObject* parent = nullptr);

    // Performs what the key stands for; false for any other key.
    bool press(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MediaPlayerControls& player_;
};

} // namespace quavera
