/*
 * Each pick is stored both as the font to apply and as the panel's next starting font before the
 * action runs, so the action can already call convertFont; cancelling changes nothing and sends
 * nothing.
 */
#include "app/ui/FontManager.h"

#include "platform/core/Dialogs.h"

namespace quavera {

FontManager& FontManager::sharedFontManager() {
    static FontManager manager;
    return manager;
}

QFont FontManager::convertFont(const QFont& font) const {
    return chosen_ ? *chosen_ : font;
}

void FontManager::orderFrontFontPanel() {
    const std::optional<QFont> font = Dialogs::shared().runFontPanel(selected_);
    if (!font)
        return;
    chosen_ = font;
    selected_ = *font;
    if (action_)
        action_(this);
}

} // namespace quavera
