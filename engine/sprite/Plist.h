#pragma once
// A small reader for XML property lists (the Apple DTD): dict, array, string, integer, real, true,
// false, data (kept as its text) and date (as text). Sheets, particle files and other plists use it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

class PlistValue {
public:
    enum class Type { Null, Dict, Array, String, Integer, Real, Bool };

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }

    // Dict lookup; a shared null value when missing or when this is not a dict.
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const;
    const std::map<std::string, PlistValue>& dict() const { return dict_; }
    // Keys in file order (sheets list frames in a meaningful order).
    const std::vector<std::string>& keys() const { return keys_; }
    const std::vector<PlistValue>& array() const { return array_; }

    // Conversions with a default when the value is missing or of another kind. Strings convert to
    // numbers and booleans the lenient way ("1", "true").
    std::string asString(const std::string& def = "") const;
    double asDouble(double def = 0) const;
    int asInt(int def = 0) const;
    bool asBool(bool def = false) const;

    static PlistValue makeDict() { PlistValue v; v.type_ = Type::Dict; return v; }
    static PlistValue makeArray() { PlistValue v; v.type_ = Type::Array; return v; }
    static PlistValue makeScalar(Type t, std::string text) { PlistValue v; v.type_ = t; v.text_ = std::move(text); return v; }
    void set(const std::string& key, PlistValue v);
    void push(PlistValue v) { array_.push_back(std::move(v)); }

private:
    Type type_ = Type::Null;
    std::string text_;
    std::map<std::string, PlistValue> dict_;
    std::vector<std::string> keys_;
    std::vector<PlistValue> array_;
};

// Parses plist XML text. On malformed input returns a Null value and sets `error`.
PlistValue parsePlist(const std::string& xml, std::string* error = nullptr);
// Reads an asset by name through FileUtils; Null and a log line on failure.
PlistValue loadPlistFile(const std::string& file);

// "{x,y}" and "{{x,y},{w,h}}" strings as sheets write them. False when malformed.
bool parsePlistPoint(const std::string& s, Vec2& out);
bool parsePlistSize(const std::string& s, Size& out);
bool parsePlistRect(const std::string& s, Rect& out);

}  // namespace eng
