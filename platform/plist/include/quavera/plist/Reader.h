#pragma once
// A pull reader over the bytes of an XML property list. It walks the document value by value
// without building a tree, so a caller can keep only what it needs (the library loader does).
// Every structural fault (truncation, mismatched or unknown elements, bad entities, invalid
// UTF-8, nesting deeper than maxDepth) makes the reader fail for good: every later call answers
// false / Kind::Error, and ok() is false.
//
// Leaf contents that do not parse (an <integer> that is not a number, a bad <date>, <real> or
// <data>) are not structural faults: their read functions give no value (std::nullopt).

#include "quavera/plist/Value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quavera::plist {

enum class Kind { Dict, Array, String, Integer, Real, True, False, Date, Data, End, Error };

// Where a fault lies in the document, as an editor counts: lines and columns from 1, a column
// in characters.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
    bool operator==(const TextPosition&) const = default;
};

TextPosition textPositionAt(std::string_view document, std::size_t offset);

class Reader {
public:
    static constexpr int maxDepth = 256;

    explicit Reader(std::string_view document) : doc_(document) {}

    // Skips the byte-order mark, XML declaration, doctype, comments and the <plist> start tag
    // (which may be absent). Call once before reading the root value.
    bool start();
    // After the root value: the </plist> end tag when there was a start tag, then only
    // comments and white space up to the end of the input.
    bool finish();

    // Kind of the next value without consuming it; End at the closing tag of the container.
    Kind peek();

    // Consumes <dict>; then nextKey() until it answers false (at </dict>, consumed).
    bool enterDict();
    // Reads the next key into key; false at the end of the dictionary or on failure.
    // The value that follows must be consumed (read or skipped) before the next call.
    bool nextKey(std::string& key);

    // Consumes <array>; then nextElement() until it answers false (at </array>, consumed).
    bool enterArray();
    // True when another element follows; false at the end of the array or on failure.
    bool nextElement();

    // Leaf reads. Each consumes the next value, which must be of its kind; any other kind fails.
    bool readString(std::string& out);
    std::optional<std::int64_t> readInteger();
    std::optional<double> readReal();
    std::optional<Date> readDate();
    std::optional<Data> readData();
    bool readBool(bool& out);

    // Consumes the next value of any kind, checking its form.
    bool skipValue();
    // Consumes the next value and builds it. A leaf with unparsable content gives false in
    // present (the value is left out of its dictionary or array) but keeps the reader going.
    bool readValue(Value& out, bool& present);

    // A reader that goes on from offset inside the container this one stands in, as this one
    // would on arriving there between two members: a long container can be read in parts at
    // once. Its results hold only when this reader does arrive at offset between two members
    // of the same container; the caller checks that, then takes the part's reader over by
    // assignment (both read the same document).
    Reader resumedAt(std::size_t offset) const;

    bool ok() const { return !failed_; }
    // Byte offset where reading stopped; with !ok() that is near the fault.
    std::size_t offset() const { return pos_; }
    // After the first fault: what was wrong and where (later calls do not change them).
    const char* error() const { return error_; }
    TextPosition errorPosition() const { return textPositionAt(doc_, errorOffset_); }

private:
    struct Tag {
        std::string_view name;
        bool closing = false;
        bool selfClosing = false;
        std::size_t end = 0; // offset just past '>'
    };

    // Fails for good; the fault lies at `at`, or where reading stands.
    bool fail(const char* reason, std::size_t at = std::string_view::npos);
    void skipSpace();
    bool skipMisc();
    bool scanTag(std::size_t at, Tag& tag);
    bool consumeStart(Kind kind, bool& selfClosing);
    bool consumeEnd(std::string_view name);
    bool readText(std::string_view elementName, bool selfClosing, std::string* out);
    bool readLeaf(Kind kind, std::string* out);
    bool enterContainer(Kind kind);
    bool closeContainer(std::string_view name, bool& more);
    bool readDictValue(Value& out);
    bool readArrayValue(Value& out);

    std::string_view doc_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    bool failed_ = false;
    const char* error_ = "";
    std::size_t errorOffset_ = 0;
    bool hasPlistTag_ = false;
    bool pendingEmpty_ = false; // a self-closing <dict/> or <array/> was entered
    std::string scratch_;
    // Cache of the last peek, valid while pos_ == peekPos_.
    std::size_t peekPos_ = std::string_view::npos;
    Kind peekKind_ = Kind::Error;
    Tag peekTag_;
};

} // namespace quavera::plist
