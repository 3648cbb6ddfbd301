/*
 * Shows a text in a non-modal dialog and hands it back for copying. The read-only text box is the
 * sole store of the list: showList() overwrites it, list() reads it back, and copyList() puts what
 * list() returns on the clipboard.
 */
#include "app/ui/NotAddedWindow.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quavera {

NotAddedWindow::NotAddedWindow(QWidget* parent)
    : QDialog(parent), text_(new QPlainTextEdit(this)),
      copy_(new QPushButton(tr("Copy List"), this)) {
    setWindowTitle(tr("Files Not Added"));
    setModal(false);
    text_->setReadOnly(true);
    // A long path with its reason scrolls sideways instead of wrapping, so one line on screen
    // stays one file.
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setAccessibleName(tr("Files not added, with their reasons"));
    copy_->setAccessibleName(tr("Copy the list of files not added"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(copy_, QDialogButtonBox::ActionRole);
    buttons->button(QDialogButtonBox::Close)->setAccessibleName(tr("Close the list"));
    connect(copy_, &QPushButton::clicked, this, &NotAddedWindow::copyList);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(buttons);
    resize(640, 360);
}

void NotAddedWindow::showList(const QString& list) {
    text_->setPlainText(list);
    // show() does nothing for a window that is already open, perhaps behind others, hence the two
    // calls after it.
    show();
    raise();
    activateWindow();
}

QString NotAddedWindow::list() const {
    return text_->toPlainText();
}

void NotAddedWindow::copyList() {
    QGuiApplication::clipboard()->setText(list());
}

} // namespace quavera
