// The one validity rule every reader and writer of text relies on.
#include "internal/unicode/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "internal/fmtx/sprintf.h"

namespace ml::unicode {
namespace {

TEST(Utf8Test, ValidSequencesDecodeInTheirShortestForm) {
  struct Case {
    std::string text;
    char32_t code_point;
    size_t length;
  };
  const Case cases[] = {
      {"A", U'A', 1},
      {"\xC3\xA9", 0xE9, 2},
      {"\xE2\x80\xA8", 0x2028, 3},
      {"\xEF\xBF\xBD", 0xFFFD, 3},
      {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
  };
  for (const auto& c : cases) {
    Decoded decoded = DecodeUTF8(c.text, 0);
    EXPECT_EQ(decoded.code_point, c.code_point) << c.text;
    EXPECT_EQ(decoded.length, c.length) << c.text;
  }
}

TEST(Utf8Test, OverlongSurrogateOutOfRangeAndBrokenSequencesAreInvalid) {
  const std::string invalid[] = {
      "\xC0\x80",          // overlong NUL
      "\xC1\x81",          // overlong 'A'
      "\xE0\x80\xAF",      // overlong '/'
      "\xF0\x80\x80\xAF",  // overlong '/'
      "\xED\xA0\x80",      // surrogate U+D800
      "\xF4\x90\x80\x80",  // U+110000
      "\xF5\x80\x80\x80",  // lead byte beyond U+10FFFF
      "\x80",              // stray continuation byte
      "\xC3",              // cut short
      "\xE2\x80",          // cut short
      "\xC3\x41",          // continuation missing
  };
  for (const auto& text : invalid) EXPECT_EQ(DecodeUTF8(text, 0).length, 0u) << fmtx::Quote(text);
}

// %q follows the same rule: an overlong form is not a character.
TEST(Utf8Test, QuoteEscapesTheBytesOfInvalidSequences) {
  EXPECT_EQ(fmtx::Quote("\xC3\xA9"), "\"\xC3\xA9\"");
  EXPECT_EQ(fmtx::Quote("\xC0\x80"), "\"\\xc0\\x80\"");
  EXPECT_EQ(fmtx::Quote("\xED\xA0\x80"), "\"\\xed\\xa0\\x80\"");
}

}  // namespace
}  // namespace ml::unicode
