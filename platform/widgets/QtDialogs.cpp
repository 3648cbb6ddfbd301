/*
 * Shows each application dialog as a blocking Qt dialog over the active window and turns the
 * user's answer into a plain value. The request structs are copied into a dialog that lives for
 * one call, so nothing is kept between calls. Cancelling comes back as an empty optional or false,
 * while an alert answers with a button position.
 */
#include "platform/widgets/QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>

namespace quavera {

namespace {
QMessageBox::Icon iconFor(AlertStyle style) {
    switch (style) {
    case AlertStyle::Warning:
        return QMessageBox::Warning;
    case AlertStyle::Informational:
        return QMessageBox::Information;
    case AlertStyle::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}
} // namespace

int QtDialogs::runAlert(const AlertRequest& request) {
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(iconFor(request.style));
    box.setText(request.messageText);
    box.setInformativeText(request.informativeText);
    // Keeps the buttons in request order, because the result is a position in this list and
    // QMessageBox may lay them out differently on each platform. The list is still empty when the
    // first title is added, so that button gets AcceptRole and the later ones RejectRole.
    QList<QAbstractButton*> buttons;
    for (const QString& title : request.buttons)
        buttons.append(box.addButton(title, buttons.isEmpty() ? QMessageBox::AcceptRole
                                                              : QMessageBox::RejectRole));
    if (!buttons.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    box.exec();
    // indexOf gives -1 when the clicked button is not one of the requested ones. With no titles
    // requested, Qt supplies its own OK button and the result is -1.
    const int index = static_cast<int>(buttons.indexOf(box.clickedButton()));
    // Escape or closing the box answers with the last button, the cancel button.
    return index >= 0 ? index : static_cast<int>(buttons.size()) - 1;
}

std::optional<QStringList> QtDialogs::runOpenPanel(const OpenPanelRequest& request) {
    QFileDialog dialog(QApplication::activeWindow());
    // Choosing directories takes precedence: allowsMultipleSelection is read for files alone, so a
    // directory request yields one folder.
    if (request.canChooseDirectories) {
        dialog.setFileMode(QFileDialog::Directory);
    } else {
        dialog.setFileMode(request.allowsMultipleSelection ? QFileDialog::ExistingFiles
                                                           : QFileDialog::ExistingFile);
    }
    // All types go into one filter, so "xml" and "mp3" become "*.xml *.mp3" and are shown
    // together. Without types no filter is set.
    if (!request.allowedTypes.isEmpty()) {
        QStringList patterns;
        for (const QString& type : request.allowedTypes)
            patterns << QStringLiteral("*.") + type;
        dialog.setNameFilter(patterns.join(u' '));
    }
    // An accepted dialog with nothing selected counts as cancelled, so a caller that gets a list
    // can rely on a first element.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles();
}

std::optional<QString> QtDialogs::runSavePanel(const SavePanelRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.allowedTypes.isEmpty()) {
        QStringList patterns;
        for (const QString& type : request.allowedTypes)
            patterns << QStringLiteral("*.") + type;
        dialog.setNameFilter(patterns.join(u' '));
        // Qt appends this suffix when the typed name has none; the first allowed type is therefore
        // the default one.
        dialog.setDefaultSuffix(request.allowedTypes.first());
    }
    dialog.selectFile(request.suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QFont> QtDialogs::runFontPanel(const QFont& initial) {
    // Cancelling makes getFont return the initial font, so this flag is what tells a cancel from
    // choosing the same font again.
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
    return ok ? std::optional<QFont>(font) : std::nullopt;
}

std::optional<QColor> QtDialogs::runColorPanel(const QColor& initial) {
    // A cancelled colour dialog returns an invalid colour, which becomes the empty optional.
    const QColor color = QColorDialog::getColor(initial, QApplication::activeWindow());
    return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
}

// On acceptance the dialog stores the chosen settings in the caller's printer; printing is left to
// the caller.
bool QtDialogs::runPrintPanel(QPrinter& printer) {
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

} // namespace quavera
