/*
 * Pins down the Table's text for single values, nested values and appended output. Render formats
 * one value with a new formatter and gives back the text, and Obj and Arr build the nested inputs.
 * Spaces and line feeds at the end of a line are part of the expected text, so they must survive
 * any edit of the strings.
 */
#include "internal/output/table_formatter.h"

#include <gtest/gtest.h>

#include <string>

#include "internal/jsonx/value.h"

namespace ml::output {
namespace {

using jsonx::Value;

// A failure is recorded here and gives empty text, so the caller's comparison can still run
// without reading a missing result.
std::string Render(const Value& value) {
  tableFormatter formatter;
  Result<std::string> text = formatter.FormatDirect(value);
  EXPECT_TRUE(text.ok());
  return text.ok() ? *text : "";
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

// The Table has no shorter form: a nested value keeps its lines and indents even when the compact
// form is asked for.
TEST(TableFormatterTest, CompactIsTheSameAsDirect) {
  tableFormatter formatter;
  Value value = Obj({{"a", Arr({Value::String("x")})}, {"b", Value::Bool(false)}});
  Result<std::string> direct = formatter.FormatDirect(value);
  Result<std::string> compact = formatter.FormatCompact(value);
  ASSERT_TRUE(direct.ok());
  ASSERT_TRUE(compact.ok());
  EXPECT_EQ(*compact, *direct);
  EXPECT_EQ(*direct, "a:\n  [0]:\n    x\nb: false");
}

TEST(TableFormatterTest, AppendsAfterExistingText) {
  tableFormatter formatter;
  std::string out = "before\n";
  // Appending adds to what out already holds, so the earlier line and its line feed must come
  // through unchanged.
  ASSERT_TRUE(formatter.AppendDirect(Value::String("x"), out).ok());
  EXPECT_EQ(out, "before\nx");
  // Nothing to render: the caller's own line feed stays.
  ASSERT_TRUE(formatter.AppendDirect(Value::Null(), out).ok());
  EXPECT_EQ(out, "before\nx");
}

}  // namespace
}  // namespace ml::output
