#pragma once
// The order people read texts in, shared by every list that sorts texts.

#include <QCollator>

namespace quavera {

// The user's locale, ignoring case, digits by value ("2 Songs" before "10 Songs"); without a
// locale (the C locale) English, whose order holds for most texts.
QCollator readingCollator();

} // namespace quavera
