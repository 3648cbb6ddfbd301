/*
 * Serialises a Value tree as an XML property list. writeXml adds the header and the plist element
 * around a recursive write, which appends to one shared string and indents by a tab per nesting
 * level. Strings and keys are escaped before they reach appendElement; numbers, dates and base64
 * go in directly because their text contains no markup characters.
 */
#include "Text.h"
#include "quavera/plist/Parse.h"

#include <charconv>
#include <cmath>

namespace quavera::plist {

namespace {

void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        // XML parsers turn a literal carriage return into a line feed, so it only survives as a
        // reference.
        case '\r':
            out += "&#13;";
            break;
        default:
            out.push_back(c);
        }
    }
}

void indent(std::string& out, int depth) {
    out.append(static_cast<std::size_t>(depth), '\t');
}

// Inserts text as it is, so the caller must escape it first.
void appendElement(std::string& out, std::string_view name, std::string_view text, int depth) {
    indent(out, depth);
    out += '<';
    out += name;
    out += '>';
    out += text;
    out += "</";
    out += name;
    out += ">\n";
}

std::string realText(double d) {
    if (std::isnan(d)) {
        return "nan";
    }
    if (std::isinf(d)) {
        return d > 0 ? "+infinity" : "-infinity";
    }
    char buf[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same double,
    // such as 0.1, regardless of locale. That takes at most 24 characters, well within buf.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, end);
}

// The branches test the held type in turn; a value that matches none of them writes nothing.
// Recursion goes as deep as the arrays and dicts are nested.
void write(std::string& out, const Value& value, int depth) {
    if (const auto* b = value.get<bool>()) {
        indent(out, depth);
        out += *b ? "<true/>\n" : "<false/>\n";
    } else if (const auto* i = value.get<std::int64_t>()) {
        appendElement(out, "integer", std::to_string(*i), depth);
    } else if (const auto* d = value.get<double>()) {
        appendElement(out, "real", realText(*d), depth);
    } else if (const auto* s = value.get<std::string>()) {
        std::string escaped;
        appendEscaped(escaped, *s);
        appendElement(out, "string", escaped, depth);
    } else if (const auto* date = value.get<Date>()) {
        appendElement(out, "date", detail::formatDate(*date), depth);
    } else if (const auto* data = value.get<Data>()) {
        appendElement(out, "data", detail::encodeBase64(*data), depth);
    } else if (const auto* array = value.get<Array>()) {
        indent(out, depth);
        out += "<array>\n";
        for (const auto& element : *array) {
            write(out, element, depth + 1);
        }
        indent(out, depth);
        out += "</array>\n";
    } else if (const auto* dict = value.get<Dict>()) {
        indent(out, depth);
        out += "<dict>\n";
        for (const auto& entry : *dict) {
            std::string key;
            appendEscaped(key, entry.key);
            // The key element must come directly before its value, as position alone pairs them in
            // the format.
            appendElement(out, "key", key, depth + 1);
            write(out, entry.value, depth + 1);
        }
        indent(out, depth);
        out += "</dict>\n";
    }
}

} // namespace

// Quotes pass through unchanged, so the result suits element text rather than quoted attribute
// values.
std::string escapeXml(std::string_view text) {
    std::string out;
    appendEscaped(out, text);
    return out;
}

std::string writeXml(const Value& value) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n";
    write(out, value, 0);
    out += "</plist>\n";
    return out;
}

} // namespace quavera::plist
