/*
 * A variant that holds null, a boolean, an integer, a double, a string, a map or an array, with
 * type_ telling which member counts. Reads convert where they can and otherwise give zero, false
 * or something empty instead of failing. Copies are deep, and the assignments end in moveFrom,
 * which leaves its source null. The non-const container accessors are the exception among reads:
 * they turn a null value into an empty container.
 */
#include "engine/Value.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <strings.h>

namespace engine {

const Value Value::Null;

namespace {
// The const accessors return references, so on a type mismatch they need lasting empty objects to
// refer to.
const ValueMap kEmptyMap;
const ValueVector kEmptyVector;

// Casting an out-of-range double to int is undefined in C++, hence the limits: 3e9 gives INT_MAX
// and NaN gives 0. Within range the fraction is cut, so 2.9 gives 2 and -2.9 gives -2.
int clampToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}

// Leading number of a string ("12abc" -> 12); 0 when there is none.
double numberFromText(const std::string& s) {
    const char* p = s.c_str();
    char* end = nullptr;
    errno = 0;
    double d = strtod(p, &end);
    // end stays at the start when no number could be read, as for "abc" or an empty string.
    if (end == p) return 0;
    // strtod also accepts "inf" and "nan" and overflows on "1e999"; these count as 0.
    if (!std::isfinite(d)) return 0;
    return d;
}

std::string formatDouble(double d) {
    char buf[64];
    // 17 significant digits are enough to read back the same double, so this is the fallback text.
    snprintf(buf, sizeof buf, "%.17g", d);
    // Prefer the shortest text that reads back the same.
    for (int prec = 1; prec <= 17; ++prec) {
        char shortBuf[64];
        snprintf(shortBuf, sizeof shortBuf, "%.*g", prec, d);
        // 12.5 is tried as "1e+01", then "12", then "12.5", which matches. 100.0 already matches
        // at one digit and becomes "1e+02".
        if (strtod(shortBuf, nullptr) == d) return shortBuf;
    }
    // Reached for NaN, which never compares equal to itself.
    return buf;
}
} // namespace

Value::Value() = default;
Value::Value(bool v) : type_(Type::BOOLEAN) { num_.b = v; }
Value::Value(int v) : type_(Type::INTEGER) { num_.i = v; }
// A float is kept as DOUBLE, so getType cannot tell the two apart.
Value::Value(float v) : type_(Type::DOUBLE) { num_.d = v; }
Value::Value(double v) : type_(Type::DOUBLE) { num_.d = v; }
// A null pointer becomes an empty string, not a null value. Without this overload a literal would
// convert to bool.
Value::Value(const char* v) : type_(Type::STRING), str_(v ? v : "") {}
Value::Value(const std::string& v) : type_(Type::STRING), str_(v) {}
Value::Value(std::string&& v) : type_(Type::STRING), str_(std::move(v)) {}
// A MAP value always owns a map, even an empty one, so other code dereferences map_ without a
// check; the same goes for VECTOR and vec_.
Value::Value(const ValueMap& v) : type_(Type::MAP), map_(new ValueMap(v)) {}
Value::Value(ValueMap&& v) : type_(Type::MAP), map_(new ValueMap(std::move(v))) {}
Value::Value(const ValueVector& v) : type_(Type::VECTOR), vec_(new ValueVector(v)) {}
Value::Value(ValueVector&& v) : type_(Type::VECTOR), vec_(new ValueVector(std::move(v))) {}
Value::Value(const Value& other) { copyFrom(other); }
Value::Value(Value&& other) noexcept { moveFrom(std::move(other)); }
Value::~Value() = default;

void Value::copyFrom(const Value& other) {
    // Build the copy first: other may live inside this value's own map or array.
    Value tmp;
    tmp.type_ = other.type_;
    tmp.num_ = other.num_;
    if (other.type_ == Type::STRING) tmp.str_ = other.str_;
    // Copying the container copies its values through this same method, so nested maps and arrays
    // are duplicated as well.
    if (other.type_ == Type::MAP) tmp.map_.reset(new ValueMap(*other.map_));
    if (other.type_ == Type::VECTOR) tmp.vec_.reset(new ValueVector(*other.vec_));
    moveFrom(std::move(tmp));
}

void Value::moveFrom(Value&& other) noexcept {
    type_ = other.type_;
    num_ = other.num_;
    str_ = std::move(other.str_);
    // Keep the old containers alive until the new ones are in place (other may be inside them).
    std::unique_ptr<ValueMap> oldMap = std::move(map_);
    std::unique_ptr<ValueVector> oldVec = std::move(vec_);
    map_ = std::move(other.map_);
    vec_ = std::move(other.vec_);
    // The source becomes null. If it lived inside the old map or array, these writes need that
    // container alive, and it is freed only when the function returns.
    other.type_ = Type::NONE;
    other.num_.d = 0;
    other.str_.clear();
}

Value& Value::operator=(const Value& other) {
    if (this != &other) copyFrom(other);
    return *this;
}
Value& Value::operator=(Value&& other) noexcept {
    // Without this test a self-move would end with the resets in moveFrom and lose the value.
    if (this != &other) moveFrom(std::move(other));
    return *this;
}
// This and the overloads below build a complete temporary first, then move it in, so an argument
// that lives inside this value is read before the old contents go.
Value& Value::operator=(bool v) { return *this = Value(v); }
Value& Value::operator=(int v) { return *this = Value(v); }
Value& Value::operator=(float v) { return *this = Value(v); }
Value& Value::operator=(double v) { return *this = Value(v); }
Value& Value::operator=(const char* v) { return *this = Value(v); }
Value& Value::operator=(const std::string& v) { return *this = Value(v); }
Value& Value::operator=(const ValueMap& v) { return *this = Value(v); }
Value& Value::operator=(ValueMap&& v) { return *this = Value(std::move(v)); }
Value& Value::operator=(const ValueVector& v) { return *this = Value(v); }
Value& Value::operator=(ValueVector&& v) { return *this = Value(std::move(v)); }

// Integers and doubles compare by number, so 1 equals 1.0. Other types must match exactly: true
// does not equal 1, nor does "1". Maps and arrays compare element by element with this operator.
bool Value::operator==(const Value& other) const {
    bool numeric = (type_ == Type::INTEGER || type_ == Type::DOUBLE);
    bool otherNumeric = (other.type_ == Type::INTEGER || other.type_ == Type::DOUBLE);
    if (numeric && otherNumeric) return asDouble() == other.asDouble();
    if (type_ != other.type_) return false;
    switch (type_) {
    case Type::NONE: return true;
    case Type::BOOLEAN: return num_.b == other.num_.b;
    case Type::STRING: return str_ == other.str_;
    case Type::MAP: return *map_ == *other.map_;
    case Type::VECTOR: return *vec_ == *other.vec_;
    default: return false;
    }
}

int Value::asInt() const {
    switch (type_) {
    case Type::BOOLEAN: return num_.b ? 1 : 0;
    case Type::INTEGER: return num_.i;
    case Type::DOUBLE: return clampToInt(num_.d);
    // "12abc" gives 12, while "true" gives 0 here although asBool accepts it.
    case Type::STRING: return clampToInt(numberFromText(str_));
    default: return 0;
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

double Value::asDouble() const {
    switch (type_) {
    case Type::BOOLEAN: return num_.b ? 1.0 : 0.0;
    case Type::INTEGER: return num_.i;
    case Type::DOUBLE: return num_.d;
    case Type::STRING: return numberFromText(str_);
    default: return 0.0;
    }
}

bool Value::asBool() const {
    switch (type_) {
    case Type::BOOLEAN: return num_.b;
    case Type::INTEGER: return num_.i != 0;
    case Type::DOUBLE: return num_.d != 0.0;
    case Type::STRING:
        // Case is ignored, so "YES" counts. Other text is true only if it starts with a nonzero
        // number: "2" is true, "no" and "on" are false.
        if (strcasecmp(str_.c_str(), "true") == 0 || strcasecmp(str_.c_str(), "yes") == 0) return true;
        return numberFromText(str_) != 0.0;
    default: return false;
    }
}

std::string Value::asString() const {
    switch (type_) {
    case Type::BOOLEAN: return num_.b ? "true" : "false";
    case Type::INTEGER: return std::to_string(num_.i);
    case Type::DOUBLE: return formatDouble(num_.d);
    case Type::STRING: return str_;
    // Null, maps and arrays give an empty string; getDescription shows their contents.
    default: return std::string();
    }
}

const ValueMap& Value::asValueMap() const { return type_ == Type::MAP ? *map_ : kEmptyMap; }

// On a null value this creates the map, so callers can fill it directly. Any other type is left
// unchanged and the caller gets a scratch map.
ValueMap& Value::asValueMap() {
    if (type_ == Type::NONE) *this = Value(ValueMap());
    if (type_ == Type::MAP) return *map_;
    // Writes to the scratch map do not reach this value and are cleared by the next mismatched
    // call. Being thread_local, it is not shared between threads.
    static thread_local ValueMap scratch;
    scratch.clear();
    return scratch;
}

const ValueVector& Value::asValueVector() const { return type_ == Type::VECTOR ? *vec_ : kEmptyVector; }

// Works as the map version does, with a scratch array of its own.
ValueVector& Value::asValueVector() {
    if (type_ == Type::NONE) *this = Value(ValueVector());
    if (type_ == Type::VECTOR) return *vec_;
    static thread_local ValueVector scratch;
    scratch.clear();
    return scratch;
}

void Value::clear() { *this = Value(); }

namespace {
// Calls itself for nested containers. Keys and strings are quoted but not escaped, so the text is
// meant for reading, not for parsing.
void describe(const Value& v, std::ostringstream& os) {
    switch (v.getType()) {
    case Value::Type::NONE: os << "null"; break;
    case Value::Type::STRING: os << '"' << v.asString() << '"'; break;
    case Value::Type::MAP: {
        os << '{';
        bool first = true;
        for (const auto& kv : v.asValueMap()) {
            if (!first) os << ", ";
            first = false;
            os << '"' << kv.first << "\": ";
            describe(kv.second, os);
        }
        os << '}';
        break;
    }
    case Value::Type::VECTOR: {
        os << '[';
        bool first = true;
        for (const auto& e : v.asValueVector()) {
            if (!first) os << ", ";
            first = false;
            describe(e, os);
        }
        os << ']';
        break;
    }
    // Booleans, integers and doubles print as asString gives them, without quotes.
    default: os << v.asString(); break;
    }
}
} // namespace

std::string Value::getDescription() const {
    std::ostringstream os;
    describe(*this, os);
    return os.str();
}

std::ostream& operator<<(std::ostream& os, const Value& v) { return os << v.getDescription(); }

} // namespace engine
