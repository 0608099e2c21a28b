#include "internal/output/table_written.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "internal/jsonx/dom.h"
#include "internal/jsonx/from_dom.h"
#include "internal/output/table_formatter.h"

namespace ml::output {
namespace {

// What the table formatter gives for the parsed text: the reference.
std::string Listed(const std::string& json) {
  jsonx::DomElement root;
  EXPECT_TRUE(jsonx::ParseDom(json, root).ok()) << json;
  std::string out;
  tableFormatter table;
  EXPECT_TRUE(table.AppendDirectDom(root, out).ok());
  return out;
}

// The listing from the text and the number of pieces it came in; nothing when declined.
std::optional<std::string> FromWritten(const std::string& json, size_t* pieces = nullptr) {
  std::string out;
  size_t count = 0;
  if (!WriteTableFromWritten(json, [&](std::string_view piece) {
        out += piece;
        ++count;
      })) {
    EXPECT_EQ(count, 0u) << "nothing is written of a declined text: " << json;
    return std::nullopt;
  }
  if (pieces != nullptr) *pieces = count;
  return out;
}

TEST(TableFromWritten, ListsAsTheParsedTextIsListed) {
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
      R"({"only":{}})",  // nothing but a key line
  };
  for (const std::string& json : cases) {
    std::optional<std::string> got = FromWritten(json);
    ASSERT_TRUE(got.has_value()) << json;
    EXPECT_EQ(*got, Listed(json)) << json;
  }
}

TEST(TableFromWritten, DeclinesWhatItCannotVouchFor) {
  const std::string cases[] = {
      R"({"b":1,"a":2})",        // unordered: listed in another order from the document
      R"({"a":1,"a":2})",        // repeated
      R"({"a":{"y":1,"x":2}})",  // unordered further in
      R"({"a\"b":1})",           // escapes in a key
      R"("\ufffd")",             // forms of a character the writer never makes
      R"("\/")",
      R"("\u001F")",
      R"("\u000a")",
      R"("\ud83d\ude00")",
      R"({"b>l":1})",  // raw characters the writer escapes
      "\"line\xE2\x80\xA8sep\"",
      "\"raw\x01control\"",
      "\"bad \xC3 UTF-8\"",
      "1e400",
      "-",
      "1.",
      "01",
      "",
      "{",
      R"({"a":1)",
      R"({"a" 1})",
      "[1,]",
      "nul",
      "[1] ",
      R"("unterminated)",
  };
  for (const std::string& json : cases) EXPECT_FALSE(FromWritten(json).has_value()) << json;
}

// Texts from the service are data: a terminal must not act on them. Both
// ways of listing show every control character escaped but line feed and tab.
TEST(TableFromWritten, ControlCharactersAreShownEscapedAsTheDocumentShowsThem) {
  const struct {
    std::string json;
    std::string want;
    bool written = true;  // also listed from the text
  } cases[] = {
      {R"({"name":"a\u001b[2Jb"})", "name: a\\x1b[2Jb"},
      {R"({"name":"kept\nlines\tand tabs"})", "name: kept\nlines\tand tabs"},
      {R"({"name":"over\rwrite"})", "name: over\\rwrite"},
      {R"({"name":"\b\f\u0000\u0007"})", "name: \\x08\\x0c\\x00\\x07"},
      {"{\"name\":\"del\x7f c1\xc2\x9b\"}", "name: del\\x7f c1\\u009b"},
      {"{\"k\x7f\":[\"\\u001b]0;title\\u0007\"]}", "k\\x7f:\n  [0]:\n    \\x1b]0;title\\x07"},
      {R"({"k\u001b":"v"})", "k\\x1b: v", false},  // a key with an escape is left to the document
      {"\"bidi \xe2\x80\xae stays\"", "bidi \xe2\x80\xae stays"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Listed(c.json), c.want) << c.json;
    std::optional<std::string> written = FromWritten(c.json);
    ASSERT_EQ(written.has_value(), c.written) << c.json;
    if (written) {
      EXPECT_EQ(*written, c.want) << c.json;
    }
  }
}

TEST(TableFromWritten, LongListingsGoInPiecesWithoutTheirLastLineFeed) {
  std::string json = "[";
  for (int i = 0; i < 20000; ++i) json += R"({"id":)" + std::to_string(i) + R"(,"ok":true},)";
  json += R"({"last":"x"}])";
  size_t pieces = 0;
  std::optional<std::string> got = FromWritten(json, &pieces);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, Listed(json));
  EXPECT_GT(pieces, 1u);
  EXPECT_NE(got->back(), '\n');
}

TEST(TableFromWritten, AnEmptyListingWritesNothing) {
  for (const std::string json : {"null", "{}", "[]", R"({"a":null})"}) {
    size_t pieces = 0;
    std::optional<std::string> got = FromWritten(json, &pieces);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, Listed(json));
    EXPECT_EQ(pieces, got->empty() ? 0u : 1u) << json;
  }
}

}  // namespace
}  // namespace ml::output
