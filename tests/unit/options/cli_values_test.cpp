/*
 * Pins down how option values turn command-line text into typed data: the tests pass text to Set,
 * then read the result back through Get, String or the error message. Number and bool errors
 * follow the wording of Go's strconv, so the exact text is part of what is held fixed. Slice
 * values carry state between calls: the first Set drops the constructor's default and later ones
 * append.
 */
#include <gtest/gtest.h>

#include "internal/cli/values.h"

namespace ml::cli {
namespace {

TEST(CliValues, IntAcceptsGoIntegerForms) {
  struct Case {
    const char* text;
    int64_t want;
  };
  // A prefix picks the base, and a bare leading zero means octal: "017" is 1*8 + 7 = 15. The last
  // two rows are the ends of int64_t; the lower one has a magnitude one above the upper, so it
  // cannot be read as a positive number and then negated.
  for (const Case& c : std::vector<Case>{{"42", 42},
                                         {"-3", -3},
                                         {"+7", 7},
                                         {"0x1f", 31},
                                         {"0o17", 15},
                                         {"017", 15},
                                         {"0b101", 5},
                                         {"0", 0},
                                         {"9223372036854775807", INT64_MAX},
                                         {"-9223372036854775808", INT64_MIN}}) {
    IntValue value;
    ASSERT_TRUE(value.Set(c.text).ok()) << c.text;
    EXPECT_EQ(value.Get(), c.want) << c.text;
  }
}

TEST(CliValues, IntRejectsWithStrconvText) {
  struct Case {
    const char* text;
    const char* message;
  };
  // "08" is a syntax error because the leading zero selects octal, which has no digit 8. The last
  // row is INT64_MAX + 1: well formed, so it must report the range instead.
  for (const Case& c : std::vector<Case>{
           {"x", "strconv.ParseInt: parsing \"x\": invalid syntax"},
           {"", "strconv.ParseInt: parsing \"\": invalid syntax"},
           {"1.5", "strconv.ParseInt: parsing \"1.5\": invalid syntax"},
           {"08", "strconv.ParseInt: parsing \"08\": invalid syntax"},
           {"9223372036854775808", "strconv.ParseInt: parsing \"9223372036854775808\": value out of range"},
       }) {
    IntValue value(5);
    Status status = value.Set(c.text);
    ASSERT_FALSE(status.ok()) << c.text;
    EXPECT_EQ(status.error().Message(), c.message);
  }
}

TEST(CliValues, BoolAcceptsGoSpellingsOnly) {
  BoolValue value;
  for (const char* yes : {"1", "t", "T", "true", "TRUE", "True"}) {
    ASSERT_TRUE(value.Set(yes).ok());
    EXPECT_TRUE(value.Get()) << yes;
    // Back to false, so that the next spelling has to produce true by itself.
    ASSERT_TRUE(value.Set("false").ok());
  }
  for (const char* no : {"0", "f", "F", "false", "FALSE", "False"}) {
    ASSERT_TRUE(value.Set("true").ok());
    ASSERT_TRUE(value.Set(no).ok());
    EXPECT_FALSE(value.Get()) << no;
  }
  Status bad = value.Set("yes");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Message(), "strconv.ParseBool: parsing \"yes\": invalid syntax");
}

TEST(CliValues, CountIncrementsOrSets) {
  CountValue count;
  ASSERT_TRUE(count.Set(CountValue::kIncrement).ok());
  ASSERT_TRUE(count.Set(CountValue::kIncrement).ok());
  EXPECT_EQ(count.Get(), 2);
  // A number replaces the count rather than adding to it: 2 becomes 5, not 7.
  ASSERT_TRUE(count.Set("5").ok());
  EXPECT_EQ(count.Get(), 5);
  EXPECT_EQ(count.String(), "5");
  EXPECT_FALSE(count.Set("many").ok());
}

TEST(CliValues, IntSliceReplacesDefaultThenAppends) {
  IntSliceValue value({9});
  EXPECT_EQ(value.String(), "[9]");
  // The default 9 goes at this first Set; the next one appends, giving 1, 2, -3.
  ASSERT_TRUE(value.Set("1,2").ok());
  ASSERT_TRUE(value.Set("-3").ok());
  EXPECT_EQ(value.Get(), (std::vector<int64_t>{1, 2, -3}));
  EXPECT_EQ(value.String(), "[1,2,-3]");
}

TEST(CliValues, IntSliceRejectsBlanksEmptyPiecesAndPrefixes) {
  // Pieces are stricter than IntValue: "0x10" is refused here though IntValue takes hex, and a
  // blank after the comma is not trimmed.
  for (const char* text : {"1, 2", "1,,2", "", "0x10", "a"}) {
    IntSliceValue value;
    Status status = value.Set(text);
    ASSERT_FALSE(status.ok()) << text;
    EXPECT_NE(status.error().Message().find("strconv.Atoi: parsing"), std::string::npos) << text;
  }
}

TEST(CliValues, StringSliceReadsCsvRecords) {
  struct Case {
    const char* text;
    std::vector<std::string> want;
  };
  // Empty text gives no elements, but "a," gives two, the second one empty. Blanks are kept, and a
  // doubled quote inside a quoted field stands for one quote.
  for (const Case& c : std::vector<Case>{
           {"a,b", {"a", "b"}},
           {"", {}},
           {"a,", {"a", ""}},
           {" a , b", {" a ", " b"}},
           {"\"x,y\",z", {"x,y", "z"}},
           {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
       }) {
    StringSliceValue value;
    ASSERT_TRUE(value.Set(c.text).ok()) << c.text;
    EXPECT_EQ(value.Get(), c.want) << c.text;
  }
}

TEST(CliValues, StringSliceRejectsBadQuotes) {
  StringSliceValue value;
  Status bare = value.Set("a\"b");
  ASSERT_FALSE(bare.ok());
  EXPECT_NE(bare.error().Message().find("bare \" in non-quoted-field"), std::string::npos);
  EXPECT_FALSE(value.Set("\"open").ok());
}

TEST(CliValues, StringSliceReplacesDefaultThenAppendsAndQuotesInText) {
  StringSliceValue value({"."});
  EXPECT_EQ(value.String(), "[.]");
  ASSERT_TRUE(value.Set("data.name,completed").ok());
  // The quotes make "a,b" one element. String puts them back around that element only, so the text
  // between the brackets is still a readable CSV record.
  ASSERT_TRUE(value.Set("\"a,b\"").ok());
  EXPECT_EQ(value.Get(), (std::vector<std::string>{"data.name", "completed", "a,b"}));
  EXPECT_EQ(value.String(), "[data.name,completed,\"a,b\"]");
}

}  // namespace
}  // namespace ml::cli
