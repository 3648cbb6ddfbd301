/*
 * Stands in for the modal panels: each call is recorded or counted, then answered from the front
 * of that panel's queue. An empty queue gives the default, so a test scripts just the answers it
 * cares about, before the code under test asks.
 */
#include "tests/support/ScriptedDialogs.h"

#include <QPrinter>

namespace quavera::test {

namespace {
// Copies the front before popping it, since pop_front() destroys the element.
template <typename T> T takeOr(std::deque<T>& queue, const T& fallback) {
    const T value = queue.empty() ? fallback : queue.front();
    if (!queue.empty())
        queue.pop_front();
    return value;
}
} // namespace

ScriptedDialogs::ScriptedDialogs() {
    Dialogs::setShared(this);
}

// Clears the shared instance rather than restoring an earlier one, so these objects should not
// overlap.
ScriptedDialogs::~ScriptedDialogs() {
    Dialogs::setShared(nullptr);
}

int ScriptedDialogs::runAlert(const AlertRequest& request) {
    alerts.push_back(request);
    return takeOr(alertAnswers, 0);
}

std::optional<QStringList> ScriptedDialogs::runOpenPanel(const OpenPanelRequest& request) {
    openPanels.push_back(request);
    // The type is spelled out because std::nullopt alone would not let T be deduced.
    return takeOr<std::optional<QStringList>>(openAnswers, std::nullopt);
}

std::optional<QString> ScriptedDialogs::runSavePanel(const SavePanelRequest& request) {
    savePanels.push_back(request);
    return takeOr<std::optional<QString>>(saveAnswers, std::nullopt);
}

std::optional<QFont> ScriptedDialogs::runFontPanel(const QFont&) {
    ++fontPanels;
    return takeOr<std::optional<QFont>>(fontAnswers, std::nullopt);
}

std::optional<QColor> ScriptedDialogs::runColorPanel(const QColor&) {
    ++colorPanels;
    return takeOr<std::optional<QColor>>(colorAnswers, std::nullopt);
}

bool ScriptedDialogs::runPrintPanel(QPrinter& printer) {
    ++printPanels;
    const std::optional<QString> file = takeOr<std::optional<QString>>(printAnswers, std::nullopt);
    // A cancel leaves the printer untouched; otherwise output goes to the named PDF.
    if (!file)
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*file);
    return true;
}

} // namespace quavera::test
