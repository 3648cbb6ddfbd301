/*
 * Holds the two process-wide pointers behind Dialogs::shared(), and a fallback that answers at
 * once without showing anything.
 */
#include "platform/core/Dialogs.h"

namespace quavera {

namespace {
// Without a display there is no one to ask: the default answer, no choice.
class NoDialogs : public Dialogs {
public:
    int runAlert(const AlertRequest&) override { return 0; }
    std::optional<QStringList> runOpenPanel(const OpenPanelRequest&) override {
        return std::nullopt;
    }
    std::optional<QString> runSavePanel(const SavePanelRequest&) override { return std::nullopt; }
    std::optional<QFont> runFontPanel(const QFont&) override { return std::nullopt; }
    std::optional<QColor> runColorPanel(const QColor&) override { return std::nullopt; }
    bool runPrintPanel(QPrinter&) override { return false; }
};

// Neither pointer is owned: nothing here deletes them, so an installed object must stay alive
// until it is replaced or cleared.
Dialogs* sharedOverride = nullptr;
Dialogs* standard = nullptr;
} // namespace

Dialogs& Dialogs::shared() {
    static NoDialogs none;
    // Chosen anew on each call, so setShared(nullptr) brings the standard panels back.
    if (sharedOverride)
        return *sharedOverride;
    return standard ? *standard : none;
}

void Dialogs::setShared(Dialogs* dialogs) {
    sharedOverride = dialogs;
}

void Dialogs::setStandard(Dialogs* dialogs) {
    standard = dialogs;
}

} // namespace quavera
