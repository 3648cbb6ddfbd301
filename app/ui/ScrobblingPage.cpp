/*
 * Lets the user enter ListenBrainz and Last.fm credentials and shows what became of them. The page
 * contacts no server and saves nothing: the input fields hold the values, the getters read them
 * trimmed, and button clicks are passed on for other code to act on. Answers come back through
 * showTokenState(), showLastFmState() and showKeptAside(), which only change what is displayed.
 * Last.fm takes two steps, so its finish button stays disabled until authorising has been clicked.
 */
#include "app/ui/ScrobblingPage.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quavera {

namespace {

// Makes an input without a parent; the form row it is put in adopts it. A secret field masks the
// characters on screen only, and text() still returns what was typed.
QLineEdit* field(const char* name, const QString& accessibleName, bool secret) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(accessibleName);
    if (secret)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// Makes an initially empty label for a service's answer. It wraps because such messages can be
// long, and its text can be selected for copying.
QLabel* stateLabel(const char* name, const QString& accessibleName) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(accessibleName);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPushButton* button(const char* name, const QString& text) {
    auto* made = new QPushButton(text);
    made->setObjectName(QString::fromLatin1(name));
    made->setAccessibleName(text);
    return made;
}

} // namespace

// Creates all the child widgets up front, so the pointers used by the getters and show functions
// are set before anyone can call them. The refused list alone has a stretch and takes the spare
// height.
ScrobblingPage::ScrobblingPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scrobblingPage"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildListenBrainz());
    layout->addWidget(buildLastFm());
    auto* refused = new QGroupBox(tr("Listens the services refused"));
    auto* refusedLayout = new QVBoxLayout(refused);
    keptAside_ = new QListWidget;
    keptAside_->setObjectName(QStringLiteral("keptAsideListens"));
    keptAside_->setAccessibleName(tr("Listens the services refused"));
    refusedLayout->addWidget(keptAside_);
    layout->addWidget(refused, 1);
}

QWidget* ScrobblingPage::buildListenBrainz() {
    auto* box = new QGroupBox(tr("ListenBrainz"));
    auto* form = new QFormLayout(box);
    url_ = field("listenBrainzUrl", tr("ListenBrainz server"), false);
    token_ = field("listenBrainzToken", tr("ListenBrainz user token"), true);
    check_ = button("checkListenBrainzToken", tr("Check Token"));
    tokenState_ = stateLabel("listenBrainzTokenState", tr("What the server said of the token"));
    form->addRow(tr("Server:"), url_);
    auto* tokenRow = new QHBoxLayout;
    tokenRow->addWidget(token_, 1);
    tokenRow->addWidget(check_);
    form->addRow(tr("User token:"), tokenRow);
    // The empty row label lines the message up under the token field.
    form->addRow(QString(), tokenState_);
    connect(check_, &QPushButton::clicked, this, &ScrobblingPage::checkTokenClicked);
    return box;
}

QWidget* ScrobblingPage::buildLastFm() {
    auto* box = new QGroupBox(tr("Last.fm"));
    auto* form = new QFormLayout(box);
    apiKey_ = field("lastFmApiKey", tr("Last.fm API key"), false);
    secret_ = field("lastFmSecret", tr("Last.fm shared secret"), true);
    authorise_ = button("authoriseLastFm", tr("Authorise in Browser…"));
    finish_ = button("finishLastFm", tr("I Have Authorised Quavera"));
    finish_->setEnabled(false);
    lastFmState_ = stateLabel("lastFmState", tr("Last.fm authorisation"));
    form->addRow(tr("API key:"), apiKey_);
    form->addRow(tr("Shared secret:"), secret_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(authorise_);
    buttons->addWidget(finish_);
    buttons->addStretch(1);
    form->addRow(QString(), buttons);
    form->addRow(QString(), lastFmState_);
    connect(authorise_, &QPushButton::clicked, this, [this] {
        // Enabled before the signal, so the second step is available whatever the receivers do.
        // Nothing on this page disables it again, so the user can retry either step.
        finish_->setEnabled(true);
        Q_EMIT authoriseLastFmClicked();
    });
    connect(finish_, &QPushButton::clicked, this, &ScrobblingPage::finishLastFmClicked);
    return box;
}

// Trimmed on reading, as in the other getters, because pasted values often bring spaces along: "
// abc " is returned as "abc" while the field keeps showing the spaces.
QString ScrobblingPage::listenBrainzUrl() const {
    return url_->text().trimmed();
}

QString ScrobblingPage::listenBrainzToken() const {
    return token_->text().trimmed();
}

QString ScrobblingPage::lastFmApiKey() const {
    return apiKey_->text().trimmed();
}

QString ScrobblingPage::lastFmSecret() const {
    return secret_->text().trimmed();
}

void ScrobblingPage::showListenBrainz(const QString& url, const QString& token) {
    url_->setText(url);
    token_->setText(token);
}

void ScrobblingPage::showLastFm(const QString& apiKey, const QString& secret) {
    apiKey_->setText(apiKey);
    secret_->setText(secret);
}

// The meaning of detail depends on the state: the account name for Valid, an optional reason for
// Refused, the error for Unreachable. Unchecked and Checking ignore it.
void ScrobblingPage::showTokenState(TokenState state, const QString& detail) {
    QString text;
    switch (state) {
    // The text stays empty, which wipes any earlier message from the label.
    case TokenState::Unchecked:
        break;
    case TokenState::Checking:
        text = tr("Checking the token…");
        break;
    case TokenState::Valid:
        text = tr("Listens go to %1's ListenBrainz account.").arg(detail);
        break;
    case TokenState::Refused:
        // Without a reason the shorter sentence is used, as the other would show empty brackets.
        text = detail.isEmpty() ? tr("The server refused this token: nothing is sent until a "
                                     "valid one is given.")
                                : tr("The server refused this token (%1): nothing is sent "
                                     "until a valid one is given.")
                                      .arg(detail);
        break;
    case TokenState::Unreachable:
        text = tr("The server could not be asked: %1").arg(detail);
        break;
    }
    tokenState_->setText(text);
    // Set on every call, so the red of a refusal goes away when the next state is, say, Checking.
    tokenState_->setStyleSheet(state == TokenState::Refused
                                   ? QStringLiteral("color: #b00020; font-weight: bold")
                                   : QString());
}

void ScrobblingPage::showLastFmState(const QString& text) {
    lastFmState_->setText(text);
}

void ScrobblingPage::showKeptAside(const QStringList& listens) {
    // addItems() appends, so without this clearing a list of 3 shown twice would give 6 rows. An
    // empty list just empties the box.
    keptAside_->clear();
    keptAside_->addItems(listens);
}

} // namespace quavera
