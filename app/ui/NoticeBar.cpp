/*
 * Keeps at most one notice in a strip that starts hidden. Both forms of showNotice() end in the
 * three-argument one, which replaces text, button and callback together, and dismiss() clears them
 * again. The frame's own hidden flag records whether a notice is up.
 */
#include "app/ui/NoticeBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace quavera {

NoticeBar::NoticeBar(QWidget* parent)
    : QFrame(parent), text_(new QLabel), action_(new QPushButton), close_(new QToolButton) {
    setObjectName(QStringLiteral("noticeBar"));
    // The selectors match the object name set above, so the two must change together.
    setStyleSheet(QStringLiteral("#noticeBar { background: #fbeec1; border: 1px solid #d8b94f;"
                                 " border-radius: 4px; }"
                                 "#noticeBar QLabel { color: #3c3212; }"));
    auto* icon = new QLabel;
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side));
    text_->setObjectName(QStringLiteral("noticeText"));
    // Plain text keeps a < or & in a file name from being read as markup.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    action_->setObjectName(QStringLiteral("noticeAction"));
    action_->setHidden(true);
    // Connected once; the callback is looked up at each click, so a new notice only has to replace
    // onAction_.
    connect(action_, &QPushButton::clicked, this, [this] {
        if (onAction_)
            onAction_();
    });
    close_->setObjectName(QStringLiteral("noticeClose"));
    close_->setText(QStringLiteral("\u00d7"));
    close_->setToolTip(tr("Close"));
    close_->setAccessibleName(tr("Close the notice"));
    close_->setAutoRaise(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 4, 4);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(text_, 1);
    layout->addWidget(action_, 0, Qt::AlignTop);
    layout->addWidget(close_, 0, Qt::AlignTop);
    connect(close_, &QToolButton::clicked, this, &NoticeBar::dismiss);
    setHidden(true);
}

void NoticeBar::showNotice(const QString& text) {
    showNotice(text, {}, {});
}

void NoticeBar::showNotice(const QString& text, const QString& actionText,
                           std::function<void()> action) {
    text_->setText(text);
    action_->setText(actionText);
    action_->setAccessibleName(actionText);
    // An empty label means no button, which is how the one-argument form shows text alone.
    action_->setHidden(actionText.isEmpty());
    onAction_ = std::move(action);
    setHidden(false);
}

void NoticeBar::dismiss() {
    text_->clear();
    action_->setHidden(true);
    // Dropping the callback also frees whatever it captured, rather than holding it until the next
    // notice.
    onAction_ = nullptr;
    setHidden(true);
}

QString NoticeBar::text() const {
    return text_->text();
}

} // namespace quavera
