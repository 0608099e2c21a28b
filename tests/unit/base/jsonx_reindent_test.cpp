#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "internal/jsonx/dom.h"
#include "internal/jsonx/from_dom.h"
#include "internal/jsonx/reindent.h"
#include "internal/jsonx/value.h"

namespace ml::jsonx {
namespace {

// What printing the parsed text gives: the reference the shortcut must match.
std::string Rendered(const char* json, std::string_view prefix, std::string_view indent) {
  DomElement root;
  EXPECT_TRUE(ParseDom(json, root).ok()) << json;
  std::string out;
  if (HasOrderedKeys(root)) {
    EXPECT_TRUE(WriteIndentDom(root, out, prefix, indent).ok()) << json;
  } else {
    EXPECT_TRUE(WriteIndent(FromDom(root), out, prefix, indent).ok()) << json;
  }
  return out;
}

TEST(JsonxReindent, MatchesRenderingTheParsedText) {
  // Compact text as the writers produce it, including numbers the parser
  // reads differently from how they are written.
  const char* cases[] = {
      "null",
      "true",
      "false",
      "0",
      "-0",
      "-0.0",
      "-5",
      "123456789012345",
      "1234567890123456",  // 16 digits: exact still, but printed through a double
      "9007199254740993",  // beyond 2^53: rounds
      "-9223372036854775808",
      "18446744073709551615",
      "0.1",
      "1e-7",
      "1e+21",
      "1e21",
      "3.4028235e+38",
      "0.000001",
      "1.5e300",
      // beyond 64 bits: read as the nearest double, as the document reader does
      "100000000000000000000",
      "-300000000000000000000",
      "999999999999999900000",
      "18446744073709551616",
      "99999999999999999999999",
      R"("")",
      R"("plain")",
      R"("quote \" and \\ and \\\" mixed")",
      R"("\u003cb\u003e \u0026 \u2028 \u0000 \n\t")",
      R"("é😀")",
      "[]",
      "{}",
      "[[]]",
      "[{}]",
      "[[],{},[[]],[{}]]",
      "[1,[2,[3,[4]]]]",
      R"({"a":1,"b":[true,false,null],"c":{"d":"e","f":{}},"g":[]})",
      R"({"A":1,"B":2,"a":3,"b":4})",
      R"([{"id":1,"name":"x"},{"id":2.5,"name":"y","tags":["a","b"]}])",
      R"({"k":"ends with backslash \\"})",
  };
  for (const char* json : cases) {
    for (auto [prefix, indent] : {std::pair<const char*, const char*>{"", "  "}, {"> ", "\t"}}) {
      std::string out = "kept";
      ASSERT_TRUE(ReindentWritten(json, out, prefix, indent)) << json;
      EXPECT_EQ(out, "kept" + Rendered(json, prefix, indent)) << json;
    }
  }
}

TEST(JsonxReindent, DeclinesWhatItCannotVouchFor) {
  const char* cases[] = {
      R"({"b":1,"a":2})",         // unordered: the document writer sorts
      R"({"a":1,"a":2})",         // repeated: the document writer keeps one
      R"({"a":{"y":1,"x":2}})",   // unordered further in
      R"({"a\"b":1})",            // escapes in a key
      R"("bad byte \ufffd")",     // reads back as the character itself
      R"("\uffff")",              // the writer puts the character itself
      R"("\/")",                  // the writer puts a plain slash
      R"("\u001F")",              // the writer uses lower case
      R"("\u000a")",              // the writer uses \n
      R"({"b>l":1})",             // the writer escapes <, > and &
      "\"line\xE2\x80\xA8sep\"",  // and U+2028
      "\"raw\x01control\"",
      "\"bad \xC3 UTF-8\"",
      "[\"\\u003c\\uff\x01\"]",
      "-",
      "1.",
      ".5",
      "1e",
      "--1",
      "01",
      "",
      "{",
      R"({"a":1)",
      R"({"a" 1})",
      "[1,]",
      "nul",
      "01x",
      "1 ",
      "1e400",  // beyond the doubles: the parser refuses it too
      R"("unterminated)",
  };
  for (const char* json : cases) {
    std::string out = "kept";
    EXPECT_FALSE(ReindentWritten(json, out, "", "  ")) << json;
    EXPECT_EQ(out, "kept") << json;
  }
}

// Text long enough to be handed on in many pieces: a list of small records.
std::string LongList(const char* last) {
  std::string json = "[";
  for (int i = 0; i < 20000; ++i) {
    json += R"({"id":)" + std::to_string(i) + R"(,"name":"n\u003c)" + std::to_string(i) + R"("},)";
  }
  return json + last + "]";
}

TEST(JsonxReindent, InPiecesGivesTheSameText) {
  for (const std::string& json : {std::string("{}"), std::string(R"({"a":[1,2.5,"x"]})"), LongList("null")}) {
    std::string whole;
    ASSERT_TRUE(ReindentWritten(json, whole, "", "  "));
    std::string joined;
    size_t pieces = 0;
    ASSERT_TRUE(ReindentWrittenTo(json, "", "  ", [&](std::string_view piece) {
      joined += piece;
      ++pieces;
    }));
    EXPECT_EQ(joined, whole);
    EXPECT_EQ(pieces > 1, whole.size() > (size_t{128} << 10)) << "long text goes in pieces, short text in one";
  }
}

TEST(JsonxReindent, InPiecesWritesNothingOfTextItDeclines) {
  // The fault sits at the end, long after the first pieces would have gone.
  for (const std::string& json : {LongList(R"({"b":1,"a":2})"), LongList("\"\\/\""), LongList("01")}) {
    bool written = false;
    EXPECT_FALSE(ReindentWrittenTo(json, "", "  ", [&](std::string_view) { written = true; }));
    EXPECT_FALSE(written);
  }
}

// Every ASCII character as the writer writes it is kept; the \u spelling of
// a character is kept exactly when it is the writer's own.
TEST(JsonxReindent, KeepsExactlyTheEscapesTheWriterWrites) {
  for (int c = 0; c < 0x80; ++c) {
    std::string written;
    WriteString(std::string(1, static_cast<char>(c)), written);
    std::string out;
    EXPECT_TRUE(ReindentWritten(written, out, "", "  ")) << written;
    for (const char* form : {"\"\\u%04x\"", "\"\\u%04X\""}) {
      char spelled[16];
      std::snprintf(spelled, sizeof spelled, form, c);
      out.clear();
      EXPECT_EQ(ReindentWritten(spelled, out, "", "  "), written == spelled) << spelled;
    }
  }
  for (const char* line_end : {"\u2028", "\u2029"}) {
    std::string written;
    WriteString(line_end, written);
    std::string out;
    EXPECT_TRUE(ReindentWritten(written, out, "", "  ")) << written;
    out.clear();
    EXPECT_FALSE(ReindentWritten(std::string("\"") + line_end + "\"", out, "", "  "));
  }
}

TEST(JsonxWriteDouble, WholeNumbersAndTheGeneralForm) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {-5.0, "-5"},
      {123.0, "123"},
      {1e14, "100000000000000"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1000000000000000"},
      {1e20, "100000000000000000000"},
      {1e21, "1e+21"},
      {0.5, "0.5"},
      {1e-7, "1e-7"},
      {123456.75, "123456.75"},
  };
  for (auto [value, want] : cases) {
    std::string out;
    ASSERT_TRUE(WriteDouble(value, out).ok());
    EXPECT_EQ(out, want) << value;
  }
}

}  // namespace
}  // namespace ml::jsonx
