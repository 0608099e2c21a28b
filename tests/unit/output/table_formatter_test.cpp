#include "internal/output/table_formatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "internal/jsonx/value.h"
#include "internal/jsonx/written_scanner.h"
#include "tests/oracle/rendering.h"

namespace ml::output {
namespace {

using jsonx::Value;

// The listing of written text and the number of pieces it came in.
std::optional<std::string> Listed(std::string_view written, size_t* pieces = nullptr) {
  tableFormatter formatter;
  std::string out;
  size_t count = 0;
  Status done = formatter.FormatDirect(written, [&](std::string_view piece) {
    out += piece;
    ++count;
  });
  if (!done.ok()) return std::nullopt;
  if (pieces != nullptr) *pieces = count;
  return out;
}

// The listing of a generic value's written text, which must be what the
// rules give for the value itself.
std::string Render(const Value& value) {
  std::string written;
  EXPECT_TRUE(jsonx::Write(value, written).ok());
  std::optional<std::string> text = Listed(written);
  EXPECT_TRUE(text.has_value()) << written;
  EXPECT_EQ(text.value_or(""), oracle::TableOf(value)) << written;
  return text.value_or("");
}

// The reference for text: the rules applied to its parsed form.
std::string Reference(std::string_view json) {
  std::string out;
  EXPECT_TRUE(oracle::TableOfText(json, out)) << json;
  return out;
}

Value Obj(Value::Object members) { return Value::MakeObject(std::move(members)); }
Value Arr(Value::Array elements) { return Value::MakeArray(std::move(elements)); }

// The two texts differ mainly for values that print nothing, where only the entry shows what the
// key line looks like.
struct ScalarCase {
  const char* name;
  Value value;
  std::string alone;     // rendered on its own
  std::string as_entry;  // rendered as the value of key "k"
};

TEST(TableFormatterTest, Scalars) {
  // Whole numbers print in full up to 2^53 - 1. Others change to an exponent below 0.0001 and from
  // a million on: 123456.5 stays plain, 1000000.5 becomes 1.0000005e+06. Null and empty text are
  // scalars and follow "k: " on the same line; an empty object or list would start on the next
  // line, so only "k:" remains.
  const ScalarCase cases[] = {
      {"whole", Value::Number(42), "42", "k: 42"},
      {"ten digit whole", Value::Number(1735689600), "1735689600", "k: 1735689600"},
      {"negative whole", Value::Number(-7), "-7", "k: -7"},
      {"largest exact whole", Value::Number(9007199254740991.0), "9007199254740991", "k: 9007199254740991"},
      {"smallest exact whole", Value::Number(-9007199254740991.0), "-9007199254740991", "k: -9007199254740991"},
      {"2^53 is past the exact range", Value::Number(9007199254740992.0), "9.007199254740992e+15",
       "k: 9.007199254740992e+15"},
      {"fraction", Value::Number(0.5), "0.5", "k: 0.5"},
      {"quarter", Value::Number(0.25), "0.25", "k: 0.25"},
      {"small fraction", Value::Number(0.0001), "0.0001", "k: 0.0001"},
      {"tiny fraction", Value::Number(0.00001), "1e-05", "k: 1e-05"},
      {"1e-7", Value::Number(1e-7), "1e-07", "k: 1e-07"},
      {"below a million", Value::Number(123456.5), "123456.5", "k: 123456.5"},
      {"a million and a half", Value::Number(1000000.5), "1.0000005e+06", "k: 1.0000005e+06"},
      {"1e21", Value::Number(1e21), "1e+21", "k: 1e+21"},
      {"true", Value::Bool(true), "true", "k: true"},
      {"false", Value::Bool(false), "false", "k: false"},
      {"markup stays as it is", Value::String("<b>Bold</b> & co"), "<b>Bold</b> & co", "k: <b>Bold</b> & co"},
      {"line separator stays as it is", Value::String("a\u2028b"), "a\u2028b", "k: a\u2028b"},
      {"empty text", Value::String(""), "", "k: "},
      {"null", Value::Null(), "", "k: "},
      {"empty object", Obj({}), "", "k:"},
      {"empty list", Arr({}), "", "k:"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Render(c.value), c.alone) << c.name;
    // The same value is rendered again as the only member of an object, which adds the key line.
    EXPECT_EQ(Render(Obj({{"k", c.value}})), c.as_entry) << c.name;
  }
}

TEST(TableFormatterTest, OnlyOneTrailingLineFeedIsRemoved) {
  // The text's own line feed stays; only the one the listing adds goes.
  EXPECT_EQ(Render(Value::String("abc\n")), "abc\n");
  EXPECT_EQ(Render(Value::String("abc")), "abc");
  // Only the line feed is trimmed; the space after "b:" belongs to the entry and stays.
  EXPECT_EQ(Render(Obj({{"a", Value::Number(1)}, {"b", Value::Null()}})), "a: 1\nb: ");
}

TEST(TableFormatterTest, NestedValues) {
  // The example of the formatting rules.
  Value test = Obj({{"id", Value::Number(42)},
                    {"name", Value::String("Checkout")},
                    {"labels", Arr({Obj({{"name", Value::String("env")}})})}});
  // The members were given as id, name, labels and come out in key order.
  EXPECT_EQ(Render(test), "id: 42\nlabels:\n  [0]:\n    name: env\nname: Checkout");

  // Nested lists of maps, with empty and null members on the way.
  Value nested = Arr({Arr({Obj({{"a", Value::Number(1)}}), Value::Null()}), Arr({}),
                      Obj({{"b", Arr({Obj({{"c", Value::Null()}, {"d", Obj({})}})})}})});
  // List elements go on the lines below their index, so a null element leaves "[1]:" with no
  // space, while the null member "c" leaves "c: " with one.
  EXPECT_EQ(Render(nested),
            "[0]:\n"
            "  [0]:\n"
            "    a: 1\n"
            "  [1]:\n"
            "[1]:\n"
            "[2]:\n"
            "  b:\n"
            "    [0]:\n"
            "      c: \n"
            "      d:");

  // A list of scalars, and indices past one digit.
  Value::Array many;
  // Eleven elements make the last index 10, with the value 10 * 0.5 = 5. Halves are exact in
  // binary, so no rounding shows in the text.
  for (int i = 0; i < 11; ++i) many.push_back(Value::Number(i * 0.5));
  std::string text = Render(Obj({{"xs", Arr(std::move(many))}}));
  EXPECT_TRUE(text.starts_with("xs:\n  [0]:\n    0\n  [1]:\n    0.5\n")) << text;
  // The line feed in front ties the match to the start of a line, at the same indent as the
  // one-digit indices.
  EXPECT_NE(text.find("\n  [10]:\n    5"), std::string::npos) << text;
}

TEST(TableFormatterTest, CompactIsTheSameAsDirect) {
  tableFormatter formatter;
  const std::string written = R"({"a":["x"],"b":false})";
  std::string compact = "before\n";
  ASSERT_TRUE(formatter.FormatCompact(written, compact).ok());
  EXPECT_EQ(compact, "before\na:\n  [0]:\n    x\nb: false");
  EXPECT_EQ(Listed(written), "a:\n  [0]:\n    x\nb: false");
  // Nothing to render: the caller's own line feed stays.
  ASSERT_TRUE(formatter.FormatCompact("null", compact).ok());
  EXPECT_EQ(compact, "before\na:\n  [0]:\n    x\nb: false");
}

TEST(TableFormatterTest, ListsWrittenTextAsItsParsedFormIsListed) {
  const std::string cases[] = {
      "null",
      "true",
      "false",
      "0",
      "-0",
      "-0.0",
      "-7",
      "42",
      "1735689600",
      "9007199254740991",
      "9007199254740993",
      "-9223372036854775808",
      "18446744073709551615",
      "99999999999999999999999",  // beyond 64 bits: the nearest double
      "-99999999999999999999999",
      "0.5",
      "1e-05",
      "1500000.5",
      "1e+21",
      "3.4028235e+38",
      R"("")",
      R"("plain")",
      R"("quote \" backslash \\ \b\f\n\r\t \u0000\u001f \u003cb\u003e \u0026 \u2028\u2029")",
      R"("é😀")",
      "[]",
      "{}",
      "[[]]",
      "[{}]",
      "[null,[null],{}]",
      R"([1,[2,[3,"x"]]])",
      R"({"a":1,"b":[true,false,null],"c":{"d":"e","f":{}},"g":[],"h":null,"i":""})",
      R"({"A":1,"B":2,"a":3,"b":4})",
      R"([{"id":1,"name":"x"},{"id":2.5,"name":"y\n","tags":["a","b"]}])",
      R"({"only":{}})",                     // nothing but a key line
      R"({"\u0026":1,"B":{"a\"b":null}})",  // keys with escapes, shown as the text they stand for
  };
  for (const std::string& json : cases) {
    ASSERT_TRUE(jsonx::IsWritten(json, jsonx::WrittenForm::kAnswer)) << json;
    std::optional<std::string> got = Listed(json);
    ASSERT_TRUE(got.has_value()) << json;
    EXPECT_EQ(*got, Reference(json)) << json;
  }
}

// A query's result may hold the numbers JSON cannot: they show in their
// default print form.
TEST(TableFormatterTest, NumbersJsonCannotHold) {
  EXPECT_EQ(Listed(R"({"a":+Inf,"b":[-Inf,NaN]})"), "a: +Inf\nb:\n  [0]:\n    -Inf\n  [1]:\n    NaN");
  EXPECT_EQ(oracle::TableOf(Value::Number(std::numeric_limits<double>::infinity())), "+Inf");
  EXPECT_EQ(Listed("{"), std::nullopt) << "text that is not written text is refused";
}

// Texts from the service are data: a terminal must not act on them. Every
// control character is shown escaped but line feed and tab.
TEST(TableFormatterTest, ControlCharactersAreShownEscaped) {
  const struct {
    std::string json;
    std::string want;
  } cases[] = {
      {R"({"name":"a\u001b[2Jb"})", "name: a\\x1b[2Jb"},
      {R"({"name":"kept\nlines\tand tabs"})", "name: kept\nlines\tand tabs"},
      {R"({"name":"over\rwrite"})", "name: over\\rwrite"},
      {R"({"name":"\b\f\u0000\u0007"})", "name: \\x08\\x0c\\x00\\x07"},
      {"{\"name\":\"del\x7f c1\xc2\x9b\"}", "name: del\\x7f c1\\u009b"},
      {"{\"k\x7f\":[\"\\u001b]0;title\\u0007\"]}", "k\\x7f:\n  [0]:\n    \\x1b]0;title\\x07"},
      {R"({"k\u001b":"v"})", "k\\x1b: v"},
      {"\"bidi \xe2\x80\xae stays\"", "bidi \xe2\x80\xae stays"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Reference(c.json), c.want) << c.json;
    EXPECT_EQ(Listed(c.json), c.want) << c.json;
  }
}

TEST(TableFormatterTest, LongListingsGoInPiecesWithoutTheirLastLineFeed) {
  std::string json = "[";
  for (int i = 0; i < 20000; ++i) json += R"({"id":)" + std::to_string(i) + R"(,"ok":true},)";
  json += R"({"last":"x"}])";
  size_t pieces = 0;
  std::optional<std::string> got = Listed(json, &pieces);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, Reference(json));
  EXPECT_GT(pieces, 1u);
  EXPECT_NE(got->back(), '\n');
}

TEST(TableFormatterTest, AnEmptyListingWritesNothing) {
  for (const std::string json : {"null", "{}", "[]", R"({"a":null})"}) {
    size_t pieces = 0;
    std::optional<std::string> got = Listed(json, &pieces);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, Reference(json));
    EXPECT_EQ(pieces, got->empty() ? 0u : 1u) << json;
  }
}

}  // namespace
}  // namespace ml::output
