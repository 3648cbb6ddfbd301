#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

class QPrinter;
class QWidget;

namespace quavera {

enum class AlertStyle { Warning, Informational, Critical };

struct AlertRequest {
    AlertStyle style = AlertStyle::Warning;
    QString messageText;
    QString informativeText;
    QStringList buttons; // first is the default button
};

struct OpenPanelRequest {
    bool allowsMultipleSelection = false;
    bool canChooseDirectories = false; // bundles are folders
    QStringList allowedTypes;          // file extensions without the dot; empty allows all
};

struct SavePanelRequest {
    QString title;
    QString suggestedName;    // file name offered, in the user's last or home folder
    QStringList allowedTypes; // file extensions without the dot; the first is added when missing
};

// Every modal panel goes through this interface, so tests answer them from a
// script and never block.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Index of the button the user pressed (0 = first).
    virtual int runAlert(const AlertRequest& request) = 0;
    // The chosen absolute paths, or nothing when the user cancelled.
    virtual std::optional<QStringList> runOpenPanel(const OpenPanelRequest& request) = 0;
    // The absolute path to save to, or nothing when the user cancelled. Replacing an existing
    // file has been confirmed by the user.
    virtual std::optional<QString> runSavePanel(const SavePanelRequest& request) = 0;
    virtual std::optional<QFont> runFontPanel(const QFont& initial) = 0;
    virtual std::optional<QColor> runColorPanel(const QColor& initial) = 0;
    // Lets the user set up the printer; true when printing should go ahead.
    virtual bool runPrintPanel(QPrinter& printer) = 0;

    // The process-wide instance: the one a test installs, else the standard one.
    // With neither, alerts answer their default button and panels are cancelled.
    static Dialogs& shared();
    static void setShared(Dialogs* dialogs);
    // The application's own panels, installed once at start by the widget side.
    static void setStandard(Dialogs* dialogs);
};

} // namespace quavera
