/*
 * Checks TrimSpace against a table of blank, padded and inner-space inputs, and then checks that
 * its result points into the input.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "internal/fmtx/trim.h"

namespace ml::fmtx {
namespace {

TEST(FmtxTrim, TrimSpaceRemovesAsciiWhiteSpaceAtBothEnds) {
  struct Case {
    std::string_view in;
    std::string_view want;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {" \t\r\n\v\f", ""},
      {"a", "a"},
      {"  a b  ", "a b"},
      {"\tkey = value\r\n", "key = value"},
      {"\va\f", "a"},
      {"a\n\nb", "a\n\nb"},
      {"\xc2\xa0x\xc2\xa0", "\xc2\xa0x\xc2\xa0"},  // only ASCII blanks are trimmed
  };
  for (const auto& c : cases) EXPECT_EQ(TrimSpace(c.in), c.want) << "input \"" << c.in << "\"";
}

TEST(FmtxTrim, TrimSpaceViewsTheSameCharacters) {
  std::string_view text = "  abc ";
  std::string_view trimmed = TrimSpace(text);
  // Two blanks lead the text, so the view starts at offset 2; a copy would have another address.
  EXPECT_EQ(trimmed.data(), text.data() + 2);
}

}  // namespace
}  // namespace ml::fmtx
