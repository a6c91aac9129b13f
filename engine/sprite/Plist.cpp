/*
 * Turns property list XML into a tree of PlistValue nodes and reads numbers, booleans and geometry
 * strings out of it. loadPlistFile fetches the text and hands it to parsePlist, which lets
 * tinyxml2 build a document and then walks it recursively with parseElement. The first error stops
 * the walk and drops the partial tree, so a caller gets either a complete value or Null. Scalars
 * keep their text, and conversion waits until an accessor asks for it.
 */
#include "engine/sprite/Plist.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {

// One shared instance that lives as long as the program, so operator[] can return a reference on a
// miss and lookups can be chained without checking each step.
const PlistValue& nullValue() {
    static const PlistValue v;
    return v;
}

// Reports failure through error, which must be empty on entry: the callers test it after each
// call, and leftover text would look like a new failure.
PlistValue parseElement(const tinyxml2::XMLElement* e, int depth, std::string& error) {
    using T = PlistValue::Type;
    // Bounds the recursion, and so the stack, on deeply nested input. The top value has depth 0,
    // so depth 64 is still accepted.
    if (depth > 64) {
        error = "plist nested too deeply";
        return {};
    }
    std::string tag = e->Name();
    const char* text = e->GetText();
    std::string t = text ? text : "";
    if (tag == "dict") {
        PlistValue d = PlistValue::makeDict();
        for (const auto* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (std::string(k->Name()) != "key") {
                error = format("plist dict holds <%s> where a <key> belongs (line %d)", k->Name(), k->GetLineNum());
                return {};
            }
            const auto* v = k->NextSiblingElement();
            if (!v) {
                error = format("plist key without a value (line %d)", k->GetLineNum());
                return {};
            }
            PlistValue value = parseElement(v, depth + 1, error);
            if (!error.empty()) return {};
            d.set(k->GetText() ? k->GetText() : "", std::move(value));
            // Moves k onto the value, so the loop's own step lands on the next key. For key a,
            // integer 1, key b, the passes start at a and then at b.
            k = v;
        }
        return d;
    }
    if (tag == "array") {
        PlistValue a = PlistValue::makeArray();
        for (const auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            PlistValue value = parseElement(c, depth + 1, error);
            if (!error.empty()) return {};
            a.push(std::move(value));
        }
        return a;
    }
    if (tag == "string" || tag == "data" || tag == "date") return PlistValue::makeScalar(T::String, t);
    if (tag == "integer") return PlistValue::makeScalar(T::Integer, t);
    if (tag == "real") return PlistValue::makeScalar(T::Real, t);
    // asDouble and asBool compare against this exact text, so the spelling must stay the same in
    // all three places.
    if (tag == "true") return PlistValue::makeScalar(T::Bool, "true");
    if (tag == "false") return PlistValue::makeScalar(T::Bool, "false");
    error = format("unknown plist element <%s> (line %d)", tag.c_str(), e->GetLineNum());
    return {};
}

}  // namespace

const PlistValue& PlistValue::operator[](const std::string& key) const {
    if (type_ != Type::Dict) return nullValue();
    auto it = dict_.find(key);
    return it == dict_.end() ? nullValue() : it->second;
}

bool PlistValue::has(const std::string& key) const { return type_ == Type::Dict && dict_.count(key) != 0; }

void PlistValue::set(const std::string& key, PlistValue v) {
    // A repeated key keeps its first place in keys_ and is listed once, while the later value
    // replaces the earlier one.
    if (!dict_.count(key)) keys_.push_back(key);
    dict_[key] = std::move(v);
}

std::string PlistValue::asString(const std::string& def) const {
    switch (type_) {
        case Type::String: case Type::Integer: case Type::Real: case Type::Bool: return text_;
        default: return def;
    }
}

double PlistValue::asDouble(double def) const {
    if (type_ == Type::Bool) return text_ == "true" ? 1 : 0;
    if (type_ != Type::String && type_ != Type::Integer && type_ != Type::Real) return def;
    char* end = nullptr;
    double v = std::strtod(text_.c_str(), &end);
    // strtod stops at the first character it can't use, so "12px" gives 12; when it consumes
    // nothing, as with "abc", the default is returned.
    return end == text_.c_str() ? def : v;
}

int PlistValue::asInt(int def) const {
    double d = asDouble(def);
    // Converting an out-of-range double to int is undefined, so 3000000000 yields def. In range,
    // the cast drops the fraction: 2.9 becomes 2 and -2.9 becomes -2.
    if (d > 2147483647.0 || d < -2147483648.0) return def;
    return static_cast<int>(d);
}

bool PlistValue::asBool(bool def) const {
    if (type_ == Type::Bool) return text_ == "true";
    if (type_ == Type::String) {
        if (text_ == "true" || text_ == "YES" || text_ == "1") return true;
        if (text_ == "false" || text_ == "NO" || text_ == "0") return false;
        // The spellings are matched exactly, case included, so "yes" or "True" falls through to
        // def.
        return def;
    }
    if (type_ == Type::Integer || type_ == Type::Real) return asDouble(0) != 0;
    return def;
}

PlistValue parsePlist(const std::string& xml, std::string* errorOut) {
    tinyxml2::XMLDocument doc;
    std::string error;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("malformed XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : "?");
    } else {
        const auto* root = doc.FirstChildElement("plist");
        const auto* top = root ? root->FirstChildElement() : nullptr;
        if (!top) error = "no <plist> element with a value";
        else {
            PlistValue v = parseElement(top, 0, error);
            if (error.empty()) return v;
        }
    }
    // Written on failure alone; after a successful parse the caller's string is left as it was.
    if (errorOut) *errorOut = error;
    return {};
}

PlistValue loadPlistFile(const std::string& file) {
    FileUtils* fu = FileUtils::getInstance();
    if (!fu->isFileExist(file)) {
        logError("plist: file not found: %s", file.c_str());
        return {};
    }
    std::string error;
    PlistValue v = parsePlist(fu->getStringFromFile(file), &error);
    // Each element parseElement accepts yields a non-Null type, so Null here can only mean that
    // parsing failed.
    if (v.isNull()) logError("plist: %s: %s", file.c_str(), error.c_str());
    return v;
}

bool parsePlistPoint(const std::string& s, Vec2& out) {
    float x = 0, y = 0;
    char end = 0;
    // The final %c captures the closing brace, because sscanf's count wouldn't reveal a literal
    // that failed to match at the end. "{3,4}" gives three conversions, "{3,4" gives two. out is
    // untouched on failure.
    if (std::sscanf(s.c_str(), " { %f , %f %c", &x, &y, &end) != 3 || end != '}') return false;
    out = {x, y};
    return true;
}

bool parsePlistSize(const std::string& s, Size& out) {
    Vec2 p;
    if (!parsePlistPoint(s, p)) return false;
    out = {p.x, p.y};
    return true;
}

bool parsePlistRect(const std::string& s, Rect& out) {
    float x = 0, y = 0, w = 0, h = 0;
    char c1 = 0, c2 = 0;
    // Four numbers and the last two braces make six conversions; the inner brace after y is a
    // literal that must match before w can be read.
    if (std::sscanf(s.c_str(), " { { %f , %f } , { %f , %f %c %c", &x, &y, &w, &h, &c1, &c2) != 6 || c1 != '}' ||
        c2 != '}')
        return false;
    out = {x, y, w, h};
    return true;
}

}  // namespace eng
