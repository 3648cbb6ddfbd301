/*
 * Keeps a control's integer tag in a dynamic Qt property and reads the checked state of buttons
 * and actions, so callers need no more than a QObject pointer.
 */
#include "platform/widgets/Tag.h"

#include <QAbstractButton>
#include <QAction>
#include <QVariant>

namespace quavera {

static constexpr const char* kTagProperty = "quaveraTag";

int tagOf(const QObject* control) {
    // An unset property converts to 0, so an untagged control and one tagged 0 look alike.
    return control ? control->property(kTagProperty).toInt() : 0;
}

void setTag(QObject* control, int tag) {
    control->setProperty(kTagProperty, tag);
}

int stateOf(const QObject* control) {
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->isChecked() ? 1 : 0;
    if (auto* action = qobject_cast<const QAction*>(control))
        return action->isChecked() ? 1 : 0;
    return 0;
}

} // namespace quavera
