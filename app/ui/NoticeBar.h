#pragma once
// A strip above the song table that tells the user something without stopping them: a library
// file that could not be read, what Find Missing Songs found. The user closes it with its ×.

#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace quavera {

class NoticeBar : public QFrame {
    Q_OBJECT
public:
    explicit NoticeBar(QWidget* parent = nullptr);

    // Shows text, replacing what was shown.
    void showNotice(const QString& text);
    // The same with a button that does what the text offers.
    void showNotice(const QString& text, const QString& actionText, std::function<void()> action);
    void dismiss();
    QString text() const;
    // True while a notice is up, whether or not the window is on screen.
    bool isShowingNotice() const { return !isHidden(); }

private:
    QLabel* text_;
    QPushButton* action_;
    std::function<void()> onAction_;
    QToolButton* close_;
};

} // namespace quavera
