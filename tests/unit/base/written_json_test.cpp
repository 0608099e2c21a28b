#include "internal/jsonx/written_json.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "internal/jsonx/dom.h"
#include "internal/jsonx/dom_canonical.h"
#include "internal/jsonx/from_dom.h"
#include "internal/jsonx/value.h"
#include "internal/jsonx/written_scanner.h"
#include "tests/oracle/rendering.h"

namespace ml::jsonx {
namespace {

std::string Indented(std::string_view written, std::string_view prefix = "", std::string_view indent = "  ") {
  std::string out = "kept";
  Status done = WriteWrittenJson(written, WrittenForm::kAnswer, JsonLayout{true, prefix, indent},
                                 WrittenNumbers::kThroughDouble, out);
  if (!done.ok()) return "error: " + done.error().Message();
  return out.substr(4);
}

std::string Reference(std::string_view json, std::string_view prefix = "", std::string_view indent = "  ") {
  std::string out;
  EXPECT_TRUE(oracle::JsonOfText(json, out, prefix, indent)) << json;
  return out;
}

// Compact text as the writers produce it, including numbers the parser reads
// differently from how they are written.
const char* kWritten[] = {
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
    // keys with escapes, ordered by the text they stand for: "&" comes before
    // "B", though its escape is written with a backslash, which comes after
    R"({"\u0026":1,"B":2,"a\"b":3,"a\\":4})",
    R"({"\n":{"\u003c":[]},"é":null})",
    // a key that another begins: the shorter first, whatever follows it
    R"({"a":1,"a b":2,"a!":3})",
};

TEST(WrittenJson, IndentsAsTheParsedTextIsWritten) {
  for (const char* json : kWritten) {
    EXPECT_TRUE(IsWritten(json, WrittenForm::kAnswer)) << json;
    EXPECT_EQ(Indented(json), Reference(json)) << json;
    EXPECT_EQ(Indented(json, "> ", "\t"), Reference(json, "> ", "\t")) << json;
  }
}

TEST(WrittenJson, CompactAsTheParsedTextIsWrittenCompactly) {
  for (const char* json : kWritten) {
    std::string out;
    ASSERT_TRUE(WriteWrittenJson(json, WrittenForm::kAnswer, kCompactJson, WrittenNumbers::kThroughDouble, out).ok());
    std::string want;
    ASSERT_TRUE(oracle::WrittenOfText(json, want)) << json;
    EXPECT_EQ(out, want) << json;
  }
}

// Text a check passed is read without the checks, to the same output.
TEST(WrittenJson, CheckedTextReadAsSuchGivesTheSameOutput) {
  for (const char* json : kWritten) {
    for (const JsonLayout& layout : {kCompactJson, kIndentedJson}) {
      std::string checked, taken;
      ASSERT_TRUE(WriteWrittenJson(json, WrittenForm::kAnswer, layout, WrittenNumbers::kThroughDouble, checked).ok());
      ASSERT_TRUE(WriteWrittenJson(json, WrittenForm::kAnswer, layout, WrittenNumbers::kThroughDouble, taken,
                                   TextOrigin::kWriters)
                      .ok())
          << json;
      EXPECT_EQ(taken, checked) << json;
    }
  }
}

// Files keep the digits of every integer; only the layout changes.
TEST(WrittenJson, NumbersAsWrittenKeepTheirDigits) {
  const std::string json = R"({"big":9007199254740993,"list":[-9223372036854775808,0.1]})";
  std::string out;
  ASSERT_TRUE(WriteWrittenJson(json, WrittenForm::kAnswer, kIndentedJson, WrittenNumbers::kAsWritten, out).ok());
  EXPECT_EQ(out, "{\n  \"big\": 9007199254740993,\n  \"list\": [\n    -9223372036854775808,\n    0.1\n  ]\n}");
}

// Written again from its parsed form, any answer is written text.
TEST(WrittenJson, ParsedTextWrittenAgainIsWrittenText) {
  const char* cases[] = {R"({"b":1,"a":[{"y":2,"x":1}]})", R"({"a":1,"a":2})", "[1.0, 2e3, -0]", R"({"\u00e9":"\/"})",
                         R"({"<":">","&":"\u2028"})"};
  for (const char* json : cases) {
    DomElement root;
    ASSERT_TRUE(ParseDom(json, root).ok()) << json;
    std::string written;
    ASSERT_TRUE(WriteDomCanonical(root, written).ok()) << json;
    std::string want;
    ASSERT_TRUE(Write(FromDom(root, Integers::kExact), want).ok());
    EXPECT_EQ(written, want) << json;
    EXPECT_TRUE(IsWritten(written, WrittenForm::kAnswer)) << written;
    EXPECT_EQ(Indented(written), Reference(json)) << json;
  }
}

TEST(WrittenJson, DeclinesWhatTheWritersNeverWrite) {
  const char* cases[] = {
      R"({"b":1,"a":2})",         // unordered: the document writer sorts
      R"({"a":1,"a":2})",         // repeated: the document writer keeps one
      R"({"a":{"y":1,"x":2}})",   // unordered further in
      R"({"\u0042":1})",          // a key in a form the writer never makes
      R"({"é":1,"z":2})",         // ordered by bytes, not letters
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
      " 1",
      "1e400",  // beyond the doubles: the parser refuses it too
      "+Inf",   // only a query's results may hold these
      "NaN",
      R"("unterminated)",
  };
  for (const char* json : cases) {
    EXPECT_FALSE(IsWritten(json, WrittenForm::kAnswer)) << json;
    std::string out = "kept";
    EXPECT_FALSE(WriteWrittenJson(json, WrittenForm::kAnswer, kIndentedJson, WrittenNumbers::kThroughDouble, out).ok())
        << json;
    EXPECT_EQ(out, "kept") << json;
  }
}

// An answer nests as deeply as the parser reads; a query's result a little deeper.
TEST(WrittenJson, DepthLimits) {
  auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(IsWritten(nested(kMaxAnswerDepth), WrittenForm::kAnswer));
  EXPECT_FALSE(IsWritten(nested(kMaxAnswerDepth + 1), WrittenForm::kAnswer));
  DomElement root;
  EXPECT_TRUE(ParseDom(nested(kMaxAnswerDepth), root).ok());
  EXPECT_FALSE(ParseDom(nested(kMaxAnswerDepth + 1), root).ok()) << "the parser's limit is the same";
  EXPECT_TRUE(IsWritten(nested(kMaxAnswerDepth + 1), WrittenForm::kAnyResult));
  EXPECT_FALSE(IsWritten(nested(kMaxResultDepth + 1), WrittenForm::kAnyResult));
  EXPECT_FALSE(IsWritten(nested(100000), WrittenForm::kAnyResult));
}

// The numbers jq can make and JSON cannot hold are the writer's own error.
TEST(WrittenJson, NumbersJsonCannotHold) {
  for (auto [json, shown] :
       {std::pair<const char*, const char*>{"+Inf", "+Inf"}, {"[1,-Inf]", "-Inf"}, {R"({"a":NaN})", "NaN"}}) {
    EXPECT_TRUE(IsWritten(json, WrittenForm::kAnyResult)) << json;
    std::string out;
    Status done = WriteWrittenJson(json, WrittenForm::kAnyResult, kIndentedJson, WrittenNumbers::kThroughDouble, out);
    ASSERT_FALSE(done.ok()) << json;
    EXPECT_EQ(done.error().Message(), std::string("json: unsupported value: ") + shown);
    EXPECT_EQ(out, "");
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

TEST(WrittenJson, InPiecesGivesTheSameText) {
  for (const std::string& json : {std::string("{}"), std::string(R"({"a":[1,2.5,"x"]})"), LongList("null")}) {
    const std::string whole = Indented(json);
    std::string joined;
    size_t pieces = 0;
    ASSERT_TRUE(WriteWrittenJsonTo(json, WrittenForm::kAnswer, kIndentedJson, WrittenNumbers::kThroughDouble,
                                   [&](std::string_view piece) {
                                     joined += piece;
                                     ++pieces;
                                   })
                    .ok());
    EXPECT_EQ(joined, whole);
    EXPECT_EQ(pieces > 1, whole.size() > (size_t{128} << 10)) << "long text goes in pieces, short text in one";
  }
}

TEST(WrittenJson, InPiecesFailsOnTextItDeclines) {
  // The fault sits at the end, long after the first pieces went; the output
  // checks the text before it writes any of it.
  for (const std::string& json : {LongList(R"({"b":1,"a":2})"), LongList("\"\\/\""), LongList("01")}) {
    EXPECT_FALSE(IsWritten(json, WrittenForm::kAnswer));
    EXPECT_FALSE(WriteWrittenJsonTo(json, WrittenForm::kAnswer, kIndentedJson, WrittenNumbers::kThroughDouble,
                                    [](std::string_view) {})
                     .ok());
  }
}

// Every ASCII character as the writer writes it is taken; the \u spelling of
// a character is taken exactly when it is the writer's own.
TEST(WrittenJson, TakesExactlyTheEscapesTheWriterWrites) {
  for (int c = 0; c < 0x80; ++c) {
    std::string written;
    WriteString(std::string(1, static_cast<char>(c)), written);
    EXPECT_TRUE(IsWritten(written, WrittenForm::kAnswer)) << written;
    EXPECT_TRUE(IsWritten("{" + written + ":1}", WrittenForm::kAnswer)) << written;
    for (const char* form : {"\"\\u%04x\"", "\"\\u%04X\""}) {
      char spelled[16];
      std::snprintf(spelled, sizeof spelled, form, c);
      EXPECT_EQ(IsWritten(spelled, WrittenForm::kAnswer), written == spelled) << spelled;
    }
  }
  for (const char* line_end : {"\u2028", "\u2029"}) {
    std::string written;
    WriteString(line_end, written);
    EXPECT_TRUE(IsWritten(written, WrittenForm::kAnswer)) << written;
    EXPECT_FALSE(IsWritten(std::string("\"") + line_end + "\"", WrittenForm::kAnswer));
  }
}

// Lists and objects put together from written texts are written text.
TEST(WrittenJson, ListsAndObjectsOfWrittenTexts) {
  const std::string object = WrittenObject({{"z", "[]"}, {"a b", "null"}, {"<", "1"}, {"a", R"("x")"}});
  EXPECT_EQ(object, R"({"\u003c":1,"a":"x","a b":null,"z":[]})");
  EXPECT_TRUE(IsWritten(object, WrittenForm::kAnswer));
  EXPECT_EQ(WrittenObject({}), "{}");
  const std::vector<std::string> elements = {object, "2"};
  EXPECT_EQ(WrittenList(elements), "[" + object + ",2]");
  EXPECT_EQ(WrittenList(std::vector<std::string_view>{}), "[]");
}

// Passing over written text finds each value's end where reading it does:
// brackets and escaped quotes inside strings, runs of backslashes, at every
// place relative to the blocks the pass reads at a time.
TEST(WrittenJson, PassingOverFindsWhereReadingEnds) {
  const std::string pieces[] = {R"("]}")",      R"("\\")", R"("\\\"[")", R"("a\"}\\")", R"({"k":[1,{}]})", "[]",
                                R"("\u003c{")", "-1.5e3",  "true",       "null",        R"({"":"\\\\"})"};
  for (size_t shift = 0; shift < 70; ++shift) {
    for (size_t start = 0; start < std::size(pieces); ++start) {
      std::string text = "[\"" + std::string(shift, 'x') + "\"";
      for (size_t i = 0; i < 24; ++i) text += "," + pieces[(start + i * 7) % std::size(pieces)];
      text += R"(,{"z":[[{"y":")" + std::string(shift % 13, 'q') + R"("}]]}])";
      ASSERT_TRUE(IsWritten(text, WrittenForm::kAnswer)) << text;
      CheckingSink sink;
      WrittenScanner<CheckingSink> passing(text, WrittenForm::kAnswer, sink);
      passing.PassValue();
      EXPECT_EQ(passing.Position(), text.size()) << text;
      // From inside: the rest of the list after its first element.
      WrittenScanner<CheckingSink> inside(text, WrittenForm::kAnswer, sink);
      inside.Seek(1);
      inside.PassValue();
      ASSERT_TRUE(inside.Take(','));
      inside.PassRestOfContainer();
      EXPECT_EQ(inside.Position(), text.size()) << text;
    }
  }
}

TEST(WrittenJson, WrittenTextReadsBackToItsCharacters) {
  EXPECT_EQ(WrittenText(R"(a\"b\\c\n\u003c\u2028é)"), "a\"b\\c\n<\u2028é");
  EXPECT_EQ(WrittenText(""), "");
  // What written text never holds ends instead of hanging: an escape the
  // writer does not write stands as it is.
  EXPECT_EQ(WrittenText(R"(a\qb\)"), R"(a\qb\)");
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
