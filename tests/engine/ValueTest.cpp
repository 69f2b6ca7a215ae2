/*
 * Pins down how Value converts, copies, assigns and compares, and then how the layout's text forms
 * for points, sizes, rectangles and colours are parsed. Tables of good and bad input drive the
 * conversion and parsing checks. Value is lenient and takes the number it finds at the start of a
 * text, while the point and rectangle parsers insist on exact braces and commas. The colour parser
 * is in between: strict about its shape, lenient about each number.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/Value.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// As an int, a double loses its fraction (2.75 gives 2) and is held to the int range, so 1e12
// gives INT_MAX. Text counts by its leading number: " 3.5px" gives 3 and 3.5. asBool has a rule of
// its own, since "true" and "YES" are true although their number is 0, while "abc" and "0" are
// false.
TEST(Value, LenientConversionsTable) {
    struct Row {
        Value v;
        int i;
        double d;
        bool b;
        std::string s;
    };
    const Row rows[] = {
        {Value(), 0, 0.0, false, ""},
        {Value(true), 1, 1.0, true, "true"},
        {Value(false), 0, 0.0, false, "false"},
        {Value(-42), -42, -42.0, true, "-42"},
        {Value(2.75), 2, 2.75, true, "2.75"},
        {Value(0.1), 0, 0.1, true, "0.1"},
        {Value("17"), 17, 17.0, true, "17"},
        {Value(" 3.5px"), 3, 3.5, true, " 3.5px"},
        {Value("abc"), 0, 0.0, false, "abc"},
        {Value("true"), 0, 0.0, true, "true"},
        {Value("YES"), 0, 0.0, true, "YES"},
        {Value("0"), 0, 0.0, false, "0"},
        {Value(1e12), INT_MAX, 1e12, true, "1e+12"},
        {Value(-1e12), INT_MIN, -1e12, true, "-1e+12"},
        {Value(ValueMap{{"a", Value(1)}}), 0, 0.0, false, ""},
        {Value(ValueVector{Value(1)}), 0, 0.0, false, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.v.getDescription());
        EXPECT_EQ(r.v.asInt(), r.i);
        EXPECT_DOUBLE_EQ(r.v.asDouble(), r.d);
        EXPECT_FLOAT_EQ(r.v.asFloat(), static_cast<float>(r.d));
        EXPECT_EQ(r.v.asBool(), r.b);
        EXPECT_EQ(r.v.asString(), r.s);
    }
}

TEST(Value, CopiesAreDeepAndIndependent) {
    ValueMap inner{{"n", Value(1)}};
    Value a(ValueMap{{"inner", Value(inner)}, {"list", Value(ValueVector{Value("x")})}});
    Value b = a;
    // The edits go into a nested map and a nested vector; a copy that shared either of them would
    // show the change in a too.
    b.asValueMap()["inner"].asValueMap()["n"] = 2;
    b.asValueMap()["list"].asValueVector().push_back(Value("y"));
    EXPECT_EQ(a.asValueMap().at("inner").asValueMap().at("n").asInt(), 1);
    EXPECT_EQ(a.asValueMap().at("list").asValueVector().size(), 1u);
    EXPECT_NE(a, b);
    b = a;
    EXPECT_EQ(a, b);
}

TEST(Value, AssigningFromItsOwnChildKeepsTheChild) {
    // The child lives inside the container being replaced.
    Value v(ValueMap{{"child", Value(ValueVector{Value(7), Value("s")})}});
    // The right side refers into v's own map, so the assignment must secure the child before it
    // destroys the old content, or it would read freed memory. The move from w's first element
    // below needs the same care.
    v = v.asValueMap().at("child");
    ASSERT_EQ(v.getType(), Value::Type::VECTOR);
    EXPECT_EQ(v.asValueVector().at(0).asInt(), 7);

    Value w(ValueVector{Value(ValueMap{{"k", Value(3)}})});
    w = std::move(w.asValueVector()[0]);
    EXPECT_EQ(w.asValueMap().at("k").asInt(), 3);
}

TEST(Value, ContainerAccessOnOtherTypes) {
    const Value constStr("text");
    EXPECT_TRUE(constStr.asValueMap().empty());
    EXPECT_TRUE(constStr.asValueVector().empty());

    Value null;
    null.asValueMap()["k"] = Value(1);  // a null value becomes a map
    EXPECT_EQ(null.getType(), Value::Type::MAP);
    EXPECT_EQ(null.asValueMap().size(), 1u);

    Value str("keep me");
    str.asValueMap()["k"] = Value(1);  // writes go to a scratch map, the string stays
    EXPECT_EQ(str.getType(), Value::Type::STRING);
    EXPECT_EQ(str.asString(), "keep me");
}

TEST(Value, NumbersCompareAcrossIntAndDouble) {
    EXPECT_EQ(Value(2), Value(2.0));
    EXPECT_NE(Value(2), Value(2.5));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_EQ(Value(), Value::Null);
}

// The layout text forms, good and bad.
#include "engine/Parse.h"

TEST(Parse, TextFormsTable) {
    using engine::Color3B;
    using engine::Rect;
    using engine::Size;
    using engine::Vec2;
    const struct {
        const char* text;
        bool ok;
        Vec2 v;
    } points[] = {
        {"{12,34}", true, Vec2(12, 34)},
        {" { -1.5 , 2e2 } ", true, Vec2(-1.5f, 200)},
        {"{1,2", false, Vec2()},
        {"{1;2}", false, Vec2()},
        {"{a,b}", false, Vec2()},
        {"{1,2}x", false, Vec2()},
        {"{1,2,3}", false, Vec2()},
        {"", false, Vec2()},
        {"{1e99,2}", false, Vec2()},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.text);
        // Starts at a value that no row expects, so a failed parse must overwrite it with the
        // default Vec2 and not leave it alone.
        Vec2 out(9, 9);
        EXPECT_EQ(engine::parsePoint(p.text, out), p.ok);
        EXPECT_EQ(out, p.v);
        EXPECT_EQ(engine::pointFromString(p.text), p.v);
    }
    EXPECT_EQ(engine::sizeFromString("{960,540}"), Size(960, 540));
    EXPECT_EQ(engine::sizeFromString("{960}"), Size());

    EXPECT_EQ(engine::rectFromString("{{1,2},{3,4}}"), Rect(1, 2, 3, 4));
    EXPECT_EQ(engine::rectFromString(" { {1, 2} , {3, 4} } "), Rect(1, 2, 3, 4));
    for (const char* bad : {"{{1,2},{3,4}", "{1,2,3,4}", "{{1,2}{3,4}}", "{{1,2},{3,4}},"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(engine::rectFromString(bad), Rect());
    }

    EXPECT_EQ(engine::color3BFromString("{255,128,0}"), Color3B(255, 128, 0));
    // Each component by the leading-integer rule, held to 0..255.
    EXPECT_EQ(engine::color3BFromString("{1.5,0,0}"), Color3B(1, 0, 0));
    // 256 is cut to 255, -1 is raised to 0, and x has no leading integer and counts as 0; none of
    // them makes the parse fail.
    EXPECT_EQ(engine::color3BFromString("{256,-1,x}"), Color3B(255, 0, 0));
    for (const char* bad : {"{1,2}", "{1,2,3,4}", "red", "{1,{2},3}", "x{1,2,3}"}) {
        SCOPED_TRACE(bad);
        Color3B c(1, 1, 1);
        EXPECT_FALSE(engine::parseColor3B(bad, c));
        EXPECT_EQ(c, Color3B::BLACK);
    }
}
