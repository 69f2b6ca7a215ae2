#pragma once
// A small dynamic value: null, bool, int, double, string, map or array. Plists load into it,
// layouts and settings are read from it. Reads are lenient: asX() converts what it can and
// gives zero, false or "" for the rest.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Value;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueVector = std::vector<Value>;

class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, DOUBLE, STRING, MAP, VECTOR };

    // The shared null value, returned where a lookup finds nothing.
    static const Value Null;

    Value();
    explicit Value(bool v);
    explicit Value(int v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(const char* v);
    explicit Value(const std::string& v);
    explicit Value(std::string&& v);
    explicit Value(const ValueMap& v);
    explicit Value(ValueMap&& v);
    explicit Value(const ValueVector& v);
    explicit Value(ValueVector&& v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();

    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    Value& operator=(bool v);
    Value& operator=(int v);
    Value& operator=(float v);
    Value& operator=(double v);
    Value& operator=(const char* v);
    Value& operator=(const std::string& v);
    Value& operator=(const ValueMap& v);
    Value& operator=(ValueMap&& v);
    Value& operator=(const ValueVector& v);
    Value& operator=(ValueVector&& v);

    // Deep comparison; an int and a double are equal when their numbers are.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::NONE; }

    // Numbers from bool, int, double and numeric strings; 0 otherwise. Out-of-range clamps.
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    // true for true, non-zero numbers and the strings "true"/"yes"/non-zero numbers.
    bool asBool() const;
    // Text of scalars ("true"/"false" for bools); "" for null, maps and arrays.
    std::string asString() const;

    // The map or array inside. On another type, the const forms give a shared empty one;
    // the non-const forms turn a null value into an empty map/array and, for any other
    // type, give a scratch empty container that is not part of this value.
    const ValueMap& asValueMap() const;
    ValueMap& asValueMap();
    const ValueVector& asValueVector() const;
    ValueVector& asValueVector();

    // Back to null.
    void clear();
    // A short readable dump, for logs and test failure messages.
    std::string getDescription() const;

private:
    void copyFrom(const Value& other);
    void moveFrom(Value&& other) noexcept;

    Type type_ = Type::NONE;
    union {
        bool b;
        int i;
        double d;
    } num_{};
    std::string str_;
    std::unique_ptr<ValueMap> map_;
    std::unique_ptr<ValueVector> vec_;
};

// gtest and friends print values through this.
std::ostream& operator<<(std::ostream& os, const Value& v);

} // namespace engine
