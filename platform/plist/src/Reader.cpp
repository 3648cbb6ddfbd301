// The property-list reader takes whole documents from outside (a library file anyone may have
// written or damaged), so it checks every byte and gives up on the first fault.
//
// Accepted around the root value: a UTF-8 byte-order mark, the XML declaration and other
// processing instructions, comments, one document type (internal subset included, not read),
// and an optional <plist> element with any attributes.
// Accepted inside: the plist elements only; attributes on start tags (ignored); white space,
// comments and processing instructions between elements; in texts the five named entities,
// decimal and hexadecimal character references, CDATA sections and comments; a carriage return,
// alone or before a line feed, reads as one line feed.
//
// Rejected, failing the whole read: bytes that are not valid UTF-8 anywhere in the document;
// an unterminated comment, processing instruction, CDATA section, document type or tag; a tag
// without a name, or an attribute without a name, '=' or quoted value, or with '<' in its value;
// attributes on end tags; element names outside the plist set; end tags that do not match;
// anything but <key> where a dictionary key belongs; unknown entities and references to code
// points XML forbids; <true/> or <false/> holding text; nesting deeper than maxDepth; anything
// but comments and white space after the root value.
#include "quavera/plist/Reader.h"

#include "Text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <future>
#include <unordered_map>

namespace quavera::plist {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

constexpr std::array<bool, 256> nameChars() {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) {
        t[static_cast<std::size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                         (c >= '0' && c <= '9') || c == '_' || c == ':' ||
                                         c == '.' || c == '-';
    }
    return t;
}

bool isNameChar(char c) {
    static constexpr auto table = nameChars();
    return table[static_cast<unsigned char>(c)];
}

std::size_t skipSpaces(std::string_view text, std::size_t i) {
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    return i;
}

std::size_t skipName(std::string_view text, std::size_t i) {
    while (i < text.size() && isNameChar(text[i])) {
        ++i;
    }
    return i;
}

// An attribute at i: name = "value" or 'value', with no '<' in the value. Returns the offset
// past its closing quote, or npos when it is malformed.
std::size_t attributeEnd(std::string_view text, std::size_t i) {
    const std::size_t nameEnd = skipName(text, i);
    if (nameEnd == i) {
        return std::string_view::npos;
    }
    i = skipSpaces(text, nameEnd);
    if (i >= text.size() || text[i] != '=') {
        return std::string_view::npos;
    }
    i = skipSpaces(text, i + 1);
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) {
        return std::string_view::npos;
    }
    const std::size_t close = text.find(text[i], i + 1);
    if (close == std::string_view::npos ||
        text.substr(i, close - i).find('<') != std::string_view::npos) {
        return std::string_view::npos;
    }
    return close + 1;
}

// A document type starting at at ("<!DOCTYPE"): returns the offset past its '>', skipping an
// internal subset in brackets, or npos when it never ends.
std::size_t doctypeEnd(std::string_view text, std::size_t at) {
    int brackets = 0;
    for (std::size_t i = at + 9; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// Offset of the first character at or after i that plain text cannot hold as it is: markup,
// a reference or a carriage return.
std::size_t plainRunEnd(std::string_view text, std::size_t i) {
    // Eight bytes at a time: a byte equal to c turns to zero under XOR, and the lowest zero
    // byte of a word is found exactly by the borrow trick.
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    const auto zeroBytes = [](std::uint64_t w) { return (w - ones) & ~w & highs; };
    while (i + 8 <= text.size()) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        const std::uint64_t found = zeroBytes(word ^ (ones * '<')) |
                                    zeroBytes(word ^ (ones * '&')) |
                                    zeroBytes(word ^ (ones * '\r'));
        if (found != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(found) / 8);
        }
        i += 8;
    }
    while (i < text.size() && text[i] != '<' && text[i] != '&' && text[i] != '\r') {
        ++i;
    }
    return i;
}

constexpr std::size_t kNotText = std::string_view::npos;

// The text that the markup at rest[0] ('&', '\r' or '<') stands for, appended to out. Returns
// the bytes it takes (0 when it is malformed), or kNotText at a tag, which ends the text.
std::size_t appendTextMarkup(std::string_view rest, std::string& out) {
    if (rest[0] == '&') {
        return detail::decodeReference(rest, out);
    }
    if (rest[0] == '\r') {
        out.push_back('\n');
        return rest.starts_with("\r\n") ? 2 : 1;
    }
    if (rest.starts_with("<![CDATA[")) {
        const std::size_t close = rest.find("]]>", 9);
        if (close == std::string_view::npos) {
            return 0;
        }
        out.append(rest.substr(9, close - 9));
        return close + 3;
    }
    if (rest.starts_with("<!--")) {
        const std::size_t close = rest.find("-->", 4);
        return close == std::string_view::npos ? 0 : close + 3;
    }
    return kNotText;
}

// A leaf whose text may not parse: kept when it does, left out of its container when not.
template <typename T> void keepIfParsed(std::optional<T>&& parsed, Value& out, bool& present) {
    present = parsed.has_value();
    if (present) {
        out = Value(std::move(*parsed));
    }
}

// True when text at pos is exactly "</name>".
bool isEndTag(std::string_view text, std::size_t pos, std::string_view name) {
    if (text.size() - pos < name.size() + 3 || text[pos] != '<' || text[pos + 1] != '/' ||
        text[pos + 2 + name.size()] != '>') {
        return false;
    }
    // Names are a few characters: a plain loop beats a call to memcmp.
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (text[pos + 2 + i] != name[i]) {
            return false;
        }
    }
    return true;
}

Kind kindOf(std::string_view name) {
    // By length first: one comparison of a few bytes per element instead of nine.
    switch (name.size()) {
    case 4:
        if (std::memcmp(name.data(), "dict", 4) == 0)
            return Kind::Dict;
        if (std::memcmp(name.data(), "true", 4) == 0)
            return Kind::True;
        if (std::memcmp(name.data(), "date", 4) == 0)
            return Kind::Date;
        if (std::memcmp(name.data(), "data", 4) == 0)
            return Kind::Data;
        if (std::memcmp(name.data(), "real", 4) == 0)
            return Kind::Real;
        break;
    case 5:
        if (std::memcmp(name.data(), "array", 5) == 0)
            return Kind::Array;
        if (std::memcmp(name.data(), "false", 5) == 0)
            return Kind::False;
        break;
    case 6:
        if (std::memcmp(name.data(), "string", 6) == 0)
            return Kind::String;
        break;
    case 7:
        if (std::memcmp(name.data(), "integer", 7) == 0)
            return Kind::Integer;
        break;
    }
    return Kind::Error;
}

std::string_view nameOf(Kind kind) {
    switch (kind) {
    case Kind::Dict:
        return "dict";
    case Kind::Array:
        return "array";
    case Kind::String:
        return "string";
    case Kind::Integer:
        return "integer";
    case Kind::Real:
        return "real";
    case Kind::True:
        return "true";
    case Kind::False:
        return "false";
    case Kind::Date:
        return "date";
    case Kind::Data:
        return "data";
    default:
        return {};
    }
}

// A repeated key keeps its first place and takes the last value, as a dictionary built
// by successive insertions would.
void dropRepeatedKeys(Dict& dict) {
    if (dict.size() < 2) {
        return;
    }
    std::vector<bool> dropped(dict.size(), false);
    bool any = false;
    if (dict.size() <= 8) {
        for (std::size_t i = 1; i < dict.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (!dropped[j] && dict[j].key == dict[i].key) {
                    dict[j].value = std::move(dict[i].value);
                    dropped[i] = any = true;
                    break;
                }
            }
        }
    } else {
        std::unordered_map<std::string_view, std::size_t> first;
        first.reserve(dict.size());
        for (std::size_t i = 0; i < dict.size(); ++i) {
            auto [it, inserted] = first.emplace(dict[i].key, i);
            if (!inserted) {
                dict[it->second].value = std::move(dict[i].value);
                dropped[i] = any = true;
            }
        }
    }
    if (!any) {
        return;
    }
    Dict kept;
    kept.reserve(dict.size());
    for (std::size_t i = 0; i < dict.size(); ++i) {
        if (!dropped[i]) {
            kept.push_back(std::move(dict[i]));
        }
    }
    dict = std::move(kept);
}

// Offset of the first byte from `from` on that starts no valid UTF-8 sequence. Only called
// once the document is known to hold one.
std::size_t firstInvalidUtf8(std::string_view doc, std::size_t from) {
    std::size_t i = from;
    while (i < doc.size()) {
        const auto lead = static_cast<unsigned char>(doc[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (!detail::isValidUtf8(doc.substr(i, length))) {
            return i;
        }
        i += length;
    }
    return doc.size();
}

// A library file runs to gigabytes: past a few megabytes, the two halves are checked at once.
// A text splits where a character starts into two texts that are valid exactly when the whole
// is; a continuation byte four bytes back from the middle already makes the second half invalid.
bool isValidUtf8InHalves(std::string_view text) {
    constexpr std::size_t halvedFrom = std::size_t{16} << 20;
    if (text.size() < halvedFrom) {
        return detail::isValidUtf8(text);
    }
    std::size_t middle = text.size() / 2;
    for (int back = 0; back < 4 && (static_cast<unsigned char>(text[middle]) & 0xC0) == 0x80;
         ++back) {
        --middle;
    }
    auto second = std::async(std::launch::async,
                             [rest = text.substr(middle)] { return detail::isValidUtf8(rest); });
    const bool first = detail::isValidUtf8(text.substr(0, middle));
    return second.get() && first;
}

} // namespace

TextPosition textPositionAt(std::string_view document, std::size_t offset) {
    offset = std::min(offset, document.size());
    TextPosition position;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (document[i] == '\n') {
            ++position.line;
            lineStart = i + 1;
        }
    }
    // Continuation bytes of UTF-8 start no character.
    for (std::size_t i = lineStart; i < offset; ++i) {
        if ((static_cast<unsigned char>(document[i]) & 0xC0) != 0x80) {
            ++position.column;
        }
    }
    return position;
}

bool Reader::fail(const char* reason, std::size_t at) {
    if (!failed_) {
        error_ = reason;
        errorOffset_ = std::min(at == std::string_view::npos ? pos_ : at, doc_.size());
    }
    failed_ = true;
    return false;
}

void Reader::skipSpace() {
    while (pos_ < doc_.size() && isSpace(doc_[pos_])) {
        ++pos_;
    }
}

// White space, comments and processing instructions may stand between elements.
bool Reader::skipMisc() {
    if (pos_ + 1 < doc_.size() && doc_[pos_] == '<' && doc_[pos_ + 1] != '!' &&
        doc_[pos_ + 1] != '?') {
        return true;
    }
    for (;;) {
        skipSpace();
        const std::string_view rest = doc_.substr(pos_);
        std::string_view close;
        if (rest.starts_with("<!--")) {
            close = "-->";
        } else if (rest.starts_with("<?")) {
            close = "?>";
        } else {
            return true;
        }
        const std::size_t end = doc_.find(close, pos_ + 2);
        if (end == std::string_view::npos) {
            return fail(close == "-->" ? "comment not closed"
                                       : "processing instruction not closed");
        }
        pos_ = end + close.size();
    }
}

bool Reader::scanTag(std::size_t at, Tag& tag) {
    const std::size_t n = doc_.size();
    if (at >= n) {
        return fail("document ends early", at);
    }
    if (doc_[at] != '<') {
        return fail("text where an element was expected", at);
    }
    std::size_t i = at + 1;
    tag.closing = i < n && doc_[i] == '/';
    tag.selfClosing = false;
    if (tag.closing) {
        ++i;
    }
    const std::size_t nameStart = i;
    i = skipName(doc_, i);
    if (i == nameStart) {
        return fail("tag without a name", at);
    }
    tag.name = doc_.substr(nameStart, i - nameStart);
    for (;;) {
        i = skipSpaces(doc_, i);
        if (i >= n) {
            return fail("document ends inside a tag", at);
        }
        if (doc_[i] == '>') {
            tag.end = i + 1;
            return true;
        }
        if (tag.closing) {
            return fail("end tag with attributes", i);
        }
        if (doc_[i] == '/') {
            if (i + 1 >= n || doc_[i + 1] != '>') {
                return fail("malformed tag", i);
            }
            tag.selfClosing = true;
            tag.end = i + 2;
            return true;
        }
        const std::size_t attribute = i;
        i = attributeEnd(doc_, i);
        if (i == std::string_view::npos) {
            return fail("malformed attribute", attribute);
        }
    }
}

Reader Reader::resumedAt(std::size_t offset) const {
    Reader part = *this;
    part.pos_ = std::min(offset, doc_.size());
    part.pendingEmpty_ = false;
    part.peekPos_ = std::string_view::npos;
    return part;
}

bool Reader::start() {
    if (doc_.starts_with("\xEF\xBB\xBF")) {
        pos_ = 3;
    }
    // Checked once for the whole document: texts taken from it need no check of their own,
    // and decoded references are valid by construction.
    if (!isValidUtf8InHalves(doc_.substr(pos_))) {
        return fail("invalid UTF-8", firstInvalidUtf8(doc_, pos_));
    }
    if (!skipMisc()) {
        return false;
    }
    if (doc_.substr(pos_).starts_with("<!DOCTYPE")) {
        const std::size_t end = doctypeEnd(doc_, pos_);
        if (end == std::string_view::npos) {
            return fail("document type declaration not closed");
        }
        pos_ = end;
        if (!skipMisc()) {
            return false;
        }
    }
    Tag tag;
    if (!scanTag(pos_, tag)) {
        return false;
    }
    if (tag.name == "plist" && !tag.closing) {
        if (tag.selfClosing) {
            return fail("empty <plist/>");
        }
        hasPlistTag_ = true;
        pos_ = tag.end;
    }
    return true;
}

bool Reader::finish() {
    if (failed_ || pendingEmpty_ || depth_ != 0 || !skipMisc()) {
        return fail("elements not closed");
    }
    if (hasPlistTag_) {
        if (!consumeEnd("plist") || !skipMisc()) {
            return false;
        }
    }
    return pos_ == doc_.size() || fail("content after the end of the property list");
}

Kind Reader::peek() {
    if (failed_) {
        return Kind::Error;
    }
    if (pendingEmpty_) {
        return Kind::End;
    }
    if (!skipMisc()) {
        return Kind::Error;
    }
    if (pos_ == peekPos_) {
        return peekKind_;
    }
    if (!scanTag(pos_, peekTag_)) {
        return Kind::Error;
    }
    Kind kind = Kind::End;
    if (!peekTag_.closing) {
        kind = kindOf(peekTag_.name);
        if (kind == Kind::Error) {
            fail("unknown element", pos_);
            return Kind::Error;
        }
    }
    peekPos_ = pos_;
    peekKind_ = kind;
    return kind;
}

bool Reader::consumeStart(Kind kind, bool& selfClosing) {
    if (peek() != kind) {
        return fail(kind == Kind::Dict || kind == Kind::Array ? "unexpected element"
                                                              : "unexpected element or end tag");
    }
    pos_ = peekTag_.end;
    selfClosing = peekTag_.selfClosing;
    return true;
}

bool Reader::consumeEnd(std::string_view name) {
    if (isEndTag(doc_, pos_, name)) {
        pos_ += name.size() + 3;
        return true;
    }
    Tag tag;
    if (!scanTag(pos_, tag)) {
        return false;
    }
    if (!tag.closing || tag.name != name) {
        return fail("mismatched end tag");
    }
    pos_ = tag.end;
    return true;
}

bool Reader::readText(std::string_view elementName, bool selfClosing, std::string* text) {
    std::string& out = text ? *text : scratch_;
    out.clear();
    if (selfClosing) {
        return true;
    }
    // Almost every text is plain characters up to its end tag.
    std::size_t at = plainRunEnd(doc_, pos_);
    if (at < doc_.size() && doc_[at] == '<' && isEndTag(doc_, at, elementName)) {
        if (text) {
            out.assign(doc_.substr(pos_, at - pos_));
        }
        pos_ = at + elementName.size() + 3;
        return true;
    }
    std::size_t run = pos_;
    while (at < doc_.size()) {
        out.append(doc_.substr(run, at - run));
        const std::size_t used = appendTextMarkup(doc_.substr(at), out);
        if (used == kNotText) {
            pos_ = at;
            return consumeEnd(elementName) || fail("mismatched end tag");
        }
        if (used == 0) {
            pos_ = at;
            return fail("malformed entity or markup in text");
        }
        run = at + used;
        at = plainRunEnd(doc_, run);
    }
    pos_ = doc_.size();
    return fail("document ends inside text");
}

bool Reader::enterContainer(Kind kind) {
    bool selfClosing = false;
    if (!consumeStart(kind, selfClosing)) {
        return false;
    }
    // Nesting is bounded so that a hostile document cannot exhaust the stack of a recursive
    // caller (readValue and skipValue recurse).
    if (++depth_ > maxDepth) {
        return fail("nested too deeply");
    }
    pendingEmpty_ = selfClosing;
    return true;
}

bool Reader::enterDict() {
    return enterContainer(Kind::Dict);
}

bool Reader::enterArray() {
    return enterContainer(Kind::Array);
}

// At the position of the next member: either the container's end tag (consumed, more = false)
// or something else (more = true, nothing consumed).
bool Reader::closeContainer(std::string_view name, bool& more) {
    more = false;
    if (failed_) {
        return false;
    }
    if (pendingEmpty_) {
        pendingEmpty_ = false;
        --depth_;
        return true;
    }
    if (!skipMisc()) {
        return false;
    }
    if (doc_.substr(pos_).starts_with("</")) {
        if (!consumeEnd(name)) {
            return false;
        }
        --depth_;
        return true;
    }
    more = true;
    return true;
}

bool Reader::nextKey(std::string& key) {
    bool more = false;
    if (!closeContainer("dict", more) || !more) {
        return false;
    }
    if (doc_.substr(pos_, 5) == "<key>") {
        pos_ += 5;
        return readText("key", false, &key);
    }
    Tag tag;
    if (!scanTag(pos_, tag)) {
        return false;
    }
    if (tag.name != "key") {
        return fail("a dictionary holds a value where a <key> was expected");
    }
    pos_ = tag.end;
    return readText("key", tag.selfClosing, &key);
}

bool Reader::nextElement() {
    bool more = false;
    return closeContainer("array", more) && more;
}

bool Reader::readLeaf(Kind kind, std::string* out) {
    bool selfClosing = false;
    return consumeStart(kind, selfClosing) && readText(nameOf(kind), selfClosing, out);
}

bool Reader::readString(std::string& out) {
    return readLeaf(Kind::String, &out);
}

std::optional<std::int64_t> Reader::readInteger() {
    if (!readLeaf(Kind::Integer, &scratch_)) {
        return std::nullopt;
    }
    return detail::parseInteger(scratch_);
}

std::optional<double> Reader::readReal() {
    if (!readLeaf(Kind::Real, &scratch_)) {
        return std::nullopt;
    }
    return detail::parseReal(scratch_);
}

std::optional<Date> Reader::readDate() {
    if (!readLeaf(Kind::Date, &scratch_)) {
        return std::nullopt;
    }
    return detail::parseDate(scratch_);
}

std::optional<Data> Reader::readData() {
    if (!readLeaf(Kind::Data, &scratch_)) {
        return std::nullopt;
    }
    return detail::parseBase64(scratch_);
}

bool Reader::readBool(bool& out) {
    const Kind kind = peek();
    if (kind != Kind::True && kind != Kind::False) {
        return fail("unexpected element");
    }
    // <true/> and <false/> hold nothing but white space.
    if (!readLeaf(kind, &scratch_)) {
        return false;
    }
    for (const char c : scratch_) {
        if (!isSpace(c)) {
            return fail("text inside <true/> or <false/>");
        }
    }
    out = kind == Kind::True;
    return true;
}

bool Reader::skipValue() {
    const Kind kind = peek();
    switch (kind) {
    case Kind::Dict: {
        if (!enterDict()) {
            return false;
        }
        std::string key;
        while (nextKey(key)) {
            if (!skipValue()) {
                return false;
            }
        }
        return ok();
    }
    case Kind::Array:
        if (!enterArray()) {
            return false;
        }
        while (nextElement()) {
            if (!skipValue()) {
                return false;
            }
        }
        return ok();
    case Kind::True:
    case Kind::False: {
        bool b = false;
        return readBool(b);
    }
    case Kind::End:
    case Kind::Error:
        return fail("a value is missing");
    default:
        return readLeaf(kind, nullptr);
    }
}

bool Reader::readDictValue(Value& out) {
    if (!enterDict()) {
        return false;
    }
    Dict dict;
    std::string key;
    while (nextKey(key)) {
        Value value;
        bool present = false;
        if (!readValue(value, present)) {
            return false;
        }
        if (present) {
            dict.push_back({key, std::move(value)});
        }
    }
    if (!ok()) {
        return false;
    }
    dropRepeatedKeys(dict);
    out = Value(std::move(dict));
    return true;
}

bool Reader::readArrayValue(Value& out) {
    if (!enterArray()) {
        return false;
    }
    Array array;
    while (nextElement()) {
        Value value;
        bool present = false;
        if (!readValue(value, present)) {
            return false;
        }
        if (present) {
            array.push_back(std::move(value));
        }
    }
    if (!ok()) {
        return false;
    }
    out = Value(std::move(array));
    return true;
}

bool Reader::readValue(Value& out, bool& present) {
    present = true;
    switch (peek()) {
    case Kind::Dict:
        return readDictValue(out);
    case Kind::Array:
        return readArrayValue(out);
    case Kind::String: {
        std::string s;
        if (!readString(s)) {
            return false;
        }
        out = Value(std::move(s));
        return true;
    }
    case Kind::True:
    case Kind::False: {
        bool b = false;
        if (!readBool(b)) {
            return false;
        }
        out = Value(b);
        return true;
    }
    case Kind::Integer:
        keepIfParsed(readInteger(), out, present);
        return ok();
    case Kind::Real:
        keepIfParsed(readReal(), out, present);
        return ok();
    case Kind::Date:
        keepIfParsed(readDate(), out, present);
        return ok();
    case Kind::Data:
        keepIfParsed(readData(), out, present);
        return ok();
    default:
        return fail("a value is missing");
    }
}

} // namespace quavera::plist
