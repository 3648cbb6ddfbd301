#pragma once

#include <QFont>
#include <QObject>
#include <functional>
#include <optional>

namespace quavera {

// The font panel's side of the application: it opens the panel on the
// selected font and sends its action, with itself as the sender, when the
// user picks a font.
class FontManager : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(QObject* sender)>;

    static FontManager& sharedFontManager();

    QFont selectedFont() const { return selected_; }
    void setSelectedFont(const QFont& font) { selected_ = font; }
    // The font with the panel's last choice applied; the panel chooses whole
    // fonts, so that choice replaces it. Unchanged before any choice.
    QFont convertFont(const QFont& font) const;
    void setAction(Action action) { action_ = std::move(action); }

    // Runs the font panel (through the shared dialogs) and sends the action
    // when a font was chosen.
    void orderFrontFontPanel();

private:
    QFont selected_;
    std::optional<QFont> chosen_;
    Action action_;
};

} // namespace quavera
