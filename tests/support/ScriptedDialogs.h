#pragma once

#include "platform/core/Dialogs.h"

#include <deque>
#include <vector>

namespace quavera::test {

// Answers modal panels from a script and records what was asked, so tests
// never block. Installs itself as the shared instance while it lives.
class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    std::deque<int> alertAnswers;                       // default: first button
    std::deque<std::optional<QStringList>> openAnswers; // default: cancel
    std::deque<std::optional<QString>> saveAnswers;     // default: cancel
    std::deque<std::optional<QFont>> fontAnswers;       // default: cancel
    std::deque<std::optional<QColor>> colorAnswers;     // default: cancel
    std::deque<std::optional<QString>> printAnswers;    // a PDF file to print to; default: cancel

    std::vector<AlertRequest> alerts;
    std::vector<OpenPanelRequest> openPanels;
    std::vector<SavePanelRequest> savePanels;
    int fontPanels = 0;
    int colorPanels = 0;
    int printPanels = 0;

    int runAlert(const AlertRequest& request) override;
    std::optional<QStringList> runOpenPanel(const OpenPanelRequest& request) override;
    std::optional<QString> runSavePanel(const SavePanelRequest& request) override;
    std::optional<QFont> runFontPanel(const QFont& initial) override;
    std::optional<QColor> runColorPanel(const QColor& initial) override;
    bool runPrintPanel(QPrinter& printer) override;
};

} // namespace quavera::test
