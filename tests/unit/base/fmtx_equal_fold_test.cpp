#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "internal/fmtx/equal_fold.h"

namespace ml::fmtx {
namespace {

TEST(FmtxEqualFold, FoldsAsciiLettersOnly) {
  struct Case {
    std::string_view a;
    std::string_view b;
    bool want;
  };
  const std::vector<Case> cases = {
      {"", "", true},
      {"Content-Type", "content-type", true},
      {"APPLICATION/JSON", "application/json", true},
      {"User-Agent", "User-Agents", false},
      {"a", "b", false},
      {"[", "{", false},                // 0x5b and 0x7b differ by the case bit, but are not letters
      {"\xc3\x84", "\xc3\xa4", false},  // non-ASCII bytes compare as they are
      {"x\xc3\x84", "X\xc3\x84", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EqualFold(c.a, c.b), c.want) << "\"" << c.a << "\" vs \"" << c.b << "\"";
    EXPECT_EQ(EqualFold(c.b, c.a), c.want) << "\"" << c.b << "\" vs \"" << c.a << "\"";
  }
}

}  // namespace
}  // namespace ml::fmtx
