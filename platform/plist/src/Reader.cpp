#include "quavera/plist/Reader.h"

#include "Text.h"

#include <array>
#include <cstring>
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
    static constexpr std::pair<std::string_view, Kind> kinds[] = {
        {"dict", Kind::Dict},       {"array", Kind::Array}, {"string", Kind::String},
        {"integer", Kind::Integer}, {"real", Kind::Real},   {"true", Kind::True},
        {"false", Kind::False},     {"date", Kind::Date},   {"data", Kind::Data}};
    for (const auto& [n, k] : kinds) {
        if (n == name) {
            return k;
        }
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

} // namespace

bool Reader::fail() {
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
            return fail();
        }
        pos_ = end + close.size();
    }
}

bool Reader::scanTag(std::size_t at, Tag& tag) {
    const std::size_t n = doc_.size();
    if (at >= n || doc_[at] != '<') {
        return fail();
    }
    std::size_t i = at + 1;
    tag.closing = i < n && doc_[i] == '/';
    tag.selfClosing = false;
    if (tag.closing) {
        ++i;
    }
    const std::size_t nameStart = i;
    while (i < n && isNameChar(doc_[i])) {
        ++i;
    }
    if (i == nameStart) {
        return fail();
    }
    tag.name = doc_.substr(nameStart, i - nameStart);
    for (;;) {
        while (i < n && isSpace(doc_[i])) {
            ++i;
        }
        if (i >= n) {
            return fail();
        }
        if (doc_[i] == '>') {
            tag.end = i + 1;
            return true;
        }
        if (tag.closing) {
            return fail();
        }
        if (doc_[i] == '/') {
            if (i + 1 >= n || doc_[i + 1] != '>') {
                return fail();
            }
            tag.selfClosing = true;
            tag.end = i + 2;
            return true;
        }
        // An attribute: name = "value" or 'value'.
        const std::size_t attrStart = i;
        while (i < n && isNameChar(doc_[i])) {
            ++i;
        }
        if (i == attrStart) {
            return fail();
        }
        while (i < n && isSpace(doc_[i])) {
            ++i;
        }
        if (i >= n || doc_[i] != '=') {
            return fail();
        }
        ++i;
        while (i < n && isSpace(doc_[i])) {
            ++i;
        }
        if (i >= n || (doc_[i] != '"' && doc_[i] != '\'')) {
            return fail();
        }
        const std::size_t close = doc_.find(doc_[i], i + 1);
        if (close == std::string_view::npos ||
            doc_.substr(i, close - i).find('<') != std::string_view::npos) {
            return fail();
        }
        i = close + 1;
    }
}

bool Reader::start() {
    if (doc_.starts_with("\xEF\xBB\xBF")) {
        pos_ = 3;
    }
    // Checked once for the whole document: texts taken from it need no check of their own,
    // and decoded references are valid by construction.
    if (!detail::isValidUtf8(doc_.substr(pos_))) {
        return fail();
    }
    if (!skipMisc()) {
        return false;
    }
    if (doc_.substr(pos_).starts_with("<!DOCTYPE")) {
        // The document type may carry an internal subset in brackets.
        int brackets = 0;
        std::size_t i = pos_ + 9;
        for (; i < doc_.size(); ++i) {
            const char c = doc_[i];
            if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                break;
            }
        }
        if (i >= doc_.size()) {
            return fail();
        }
        pos_ = i + 1;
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
            return fail();
        }
        hasPlistTag_ = true;
        pos_ = tag.end;
    }
    return true;
}

bool Reader::finish() {
    if (failed_ || pendingEmpty_ || depth_ != 0 || !skipMisc()) {
        return fail();
    }
    if (hasPlistTag_) {
        if (!consumeEnd("plist") || !skipMisc()) {
            return false;
        }
    }
    return pos_ == doc_.size() || fail();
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
            fail();
            return Kind::Error;
        }
    }
    peekPos_ = pos_;
    peekKind_ = kind;
    return kind;
}

bool Reader::consumeStart(Kind kind, bool& selfClosing) {
    if (peek() != kind) {
        return fail();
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
        return fail();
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
    const char* const begin = doc_.data();
    const char* const end = begin + doc_.size();
    const char* p = begin + pos_;
    // Almost every text is plain characters up to its end tag.
    {
        const char* q = p;
        while (q < end && *q != '<' && *q != '&' && *q != '\r') {
            ++q;
        }
        const std::size_t at = static_cast<std::size_t>(q - begin);
        if (q < end && *q == '<' && isEndTag(doc_, at, elementName)) {
            if (text) {
                out.assign(p, static_cast<std::size_t>(q - p));
            }
            pos_ = at + elementName.size() + 3;
            return true;
        }
    }
    const char* run = p;
    while (p < end) {
        const char c = *p;
        if (c != '<' && c != '&' && c != '\r') {
            ++p;
            continue;
        }
        out.append(run, p);
        const std::string_view rest(p, static_cast<std::size_t>(end - p));
        if (c == '&') {
            const std::size_t used = detail::decodeReference(rest, out);
            if (used == 0) {
                pos_ = static_cast<std::size_t>(p - begin);
                return fail();
            }
            p += used;
        } else if (c == '\r') {
            // XML reads a carriage return, alone or before a line feed, as one line feed.
            out.push_back('\n');
            p += rest.starts_with("\r\n") ? 2 : 1;
        } else if (rest.starts_with("<![CDATA[")) {
            const std::size_t close = rest.find("]]>", 9);
            if (close == std::string_view::npos) {
                return fail();
            }
            out.append(rest.substr(9, close - 9));
            p += close + 3;
        } else if (rest.starts_with("<!--")) {
            const std::size_t close = rest.find("-->", 4);
            if (close == std::string_view::npos) {
                return fail();
            }
            p += close + 3;
        } else {
            pos_ = static_cast<std::size_t>(p - begin);
            return consumeEnd(elementName) || fail();
        }
        run = p;
    }
    pos_ = doc_.size();
    return fail();
}

bool Reader::enterDict() {
    bool selfClosing = false;
    if (!consumeStart(Kind::Dict, selfClosing)) {
        return false;
    }
    if (++depth_ > maxDepth) {
        return fail();
    }
    pendingEmpty_ = selfClosing;
    return true;
}

bool Reader::enterArray() {
    bool selfClosing = false;
    if (!consumeStart(Kind::Array, selfClosing)) {
        return false;
    }
    if (++depth_ > maxDepth) {
        return fail();
    }
    pendingEmpty_ = selfClosing;
    return true;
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
        return fail();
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
        return fail();
    }
    // <true/> and <false/> hold nothing but white space.
    if (!readLeaf(kind, &scratch_)) {
        return false;
    }
    for (const char c : scratch_) {
        if (!isSpace(c)) {
            return fail();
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
        return fail();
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
    case Kind::Integer: {
        const auto v = readInteger();
        present = v.has_value();
        if (present) {
            out = Value(*v);
        }
        return ok();
    }
    case Kind::Real: {
        const auto v = readReal();
        present = v.has_value();
        if (present) {
            out = Value(*v);
        }
        return ok();
    }
    case Kind::Date: {
        const auto v = readDate();
        present = v.has_value();
        if (present) {
            out = Value(*v);
        }
        return ok();
    }
    case Kind::Data: {
        auto v = readData();
        present = v.has_value();
        if (present) {
            out = Value(std::move(*v));
        }
        return ok();
    }
    default:
        return fail();
    }
}

} // namespace quavera::plist
