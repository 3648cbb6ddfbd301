#pragma once
// The Scrobbling page of the preferences: the ListenBrainz server and token with what the
// server said of it, the Last.fm key, secret and authorisation, and the listens a server
// refused. It only shows and asks; the controller does the work.

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quavera {

class ScrobblingPage : public QWidget {
    Q_OBJECT
public:
    explicit ScrobblingPage(QWidget* parent = nullptr);

    enum class TokenState { Unchecked, Checking, Valid, Refused, Unreachable };

    QString listenBrainzUrl() const;
    QString listenBrainzToken() const;
    QString lastFmApiKey() const;
    QString lastFmSecret() const;
    void showListenBrainz(const QString& url, const QString& token);
    void showLastFm(const QString& apiKey, const QString& secret);
    // `detail` is the user name for Valid, the server's words otherwise.
    void showTokenState(TokenState state, const QString& detail = {});
    void showLastFmState(const QString& text);
    // One line per listen kept aside: when, what, and the server's message.
    void showKeptAside(const QStringList& listens);

Q_SIGNALS:
    void checkTokenClicked();
    void authoriseLastFmClicked();
    void finishLastFmClicked();

private:
    QWidget* buildListenBrainz();
    QWidget* buildLastFm();

    QLineEdit* url_;
    QLineEdit* token_;
    QPushButton* check_;
    QLabel* tokenState_;
    QLineEdit* apiKey_;
    QLineEdit* secret_;
    QPushButton* authorise_;
    QPushButton* finish_;
    QLabel* lastFmState_;
    QListWidget* keptAside_;
};

} // namespace quavera
