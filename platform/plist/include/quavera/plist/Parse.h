#pragma once
// Whole-document reading and writing of XML property lists.

#include "quavera/plist/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace quavera::plist {

// The root value of the document, or nothing when the document is not a well-formed property
// list. <integer>, <real>, <date> and <data> elements whose text does not parse are left out
// of the dictionary or array that holds them.
std::optional<Value> parse(std::string_view document);

// The XML property-list form of value (UTF-8, with the standard declaration and doctype).
std::string writeXml(const Value& value);
// Text as XML character data: markup characters written as entities.
std::string escapeXml(std::string_view text);

} // namespace quavera::plist
