/*
 * Answers the Dialogs interface with blocking Qt dialogs: a call returns once the user has closed
 * the dialog, and the class adds no state of its own.
 */
#pragma once

#include "platform/core/Dialogs.h"

namespace quavera {

// Modal Qt dialogs.
class QtDialogs : public Dialogs {
public:
    int runAlert(const AlertRequest& request) override;
    std::optional<QStringList> runOpenPanel(const OpenPanelRequest& request) override;
    std::optional<QString> runSavePanel(const SavePanelRequest& request) override;
    std::optional<QFont> runFontPanel(const QFont& initial) override;
    std::optional<QColor> runColorPanel(const QColor& initial) override;
    bool runPrintPanel(QPrinter& printer) override;
};

} // namespace quavera
