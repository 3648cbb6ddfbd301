#pragma once

class QObject;

namespace quavera {

// Controls carry an integer tag (set by the interface description or by code)
// so one action can serve several controls.
int tagOf(const QObject* control);
void setTag(QObject* control, int tag);

// On/off state of a toggle control: 1 when checked, else 0.
int stateOf(const QObject* control);

} // namespace quavera
