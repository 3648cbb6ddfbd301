#pragma once
// The list of the files an adding did not add, each with its reason, in a window of its own
// that does not stop the user; its text can be selected and copied, or copied whole.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace quavera {

class NotAddedWindow : public QDialog {
    Q_OBJECT
public:
    explicit NotAddedWindow(QWidget* parent = nullptr);

    // Shows list (one file a line), replacing what was shown, and raises the window.
    void showList(const QString& list);
    QString list() const;
    // Puts the whole list on the clipboard.
    void copyList();

private:
    QPlainTextEdit* text_;
    QPushButton* copy_;
};

} // namespace quavera
