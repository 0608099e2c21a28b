// The writer's escapes as the readers of written text check them: every
// escape the writer writes reads back as its character, and every other
// spelling of a character is declined.
#include <gtest/gtest.h>

#include <string>

#include "internal/jsonx/escape.h"

namespace ml::jsonx {
namespace {

static_assert(WrittenPlain("plain key"));
static_assert(ReadWrittenEscape("\\u003c").length == 6);

TEST(WrittenEscapeTest, EveryEscapeTheWriterWritesReadsBack) {
  for (unsigned char c = 0; c < 0x80; ++c) {
    const std::string_view escape = AsciiEscape(c);
    if (escape.empty()) continue;
    const WrittenEscape read = ReadWrittenEscape(std::string(escape) + "rest");
    EXPECT_EQ(read.length, escape.size()) << int{c};
    EXPECT_EQ(read.character, std::string(1, static_cast<char>(c))) << int{c};
  }
  for (const WideEscape& wide : kWideEscapes) {
    const WrittenEscape read = ReadWrittenEscape(wide.escape);
    EXPECT_EQ(read.length, 6u);
    EXPECT_EQ(read.character, wide.utf8);
  }
}

TEST(WrittenEscapeTest, OtherSpellingsAreDeclined) {
  const char* const kDeclined[] = {
      "\\u000a",  // the writer writes \n
      "\\u0022",  // and \"
      "\\u003C",  // upper-case digits
      "\\/",      // never written
      "\\u0041",  // a letter written as it is
      "\\u007f",  // DEL is written as it is
      "\\u00e9",  // so is every character above ASCII
      "\\ufffd",  // the mark of invalid UTF-8
      "\\u12",    // cut short
      "\\u00g1",  // not hexadecimal
      "\\",       // a lone backslash
      "n",        // no backslash
      "",
  };
  for (const char* text : kDeclined) EXPECT_EQ(ReadWrittenEscape(text).length, 0u) << text;
}

TEST(WrittenEscapeTest, PlainTextHoldsNothingTheWriterEscapes) {
  struct Case {
    std::string text;
    bool plain;
  };
  const Case kCases[] = {
      {"", true},
      {"testName", true},
      {"caf\xC3\xA9 \x7f", true},
      {"a<b", false},
      {"a&b", false},
      {"a\\b", false},
      {"a\"b", false},
      {"tab\t", false},
      {std::string("nul\0", 4), false},
      {"line\xE2\x80\xA8sep", false},
      {"para\xE2\x80\xA9sep", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(WrittenPlain(c.text), c.plain) << c.text;
}

}  // namespace
}  // namespace ml::jsonx
