/*
 * Covers small value types: an optional value with a set flag, a header map, a secret string, and
 * a settings struct built from optional values. What ties them together is their text form, since
 * they are printed directly, through Sprintf or through the logger's formatter. Header parsing is
 * tested beside it: a text is split and checked first, and only a good one changes the map.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "internal/enums/test_type.h"
#include "internal/fmtx/sprintf.h"
#include "internal/log/logger.h"
#include "internal/timex/time.h"
#include "internal/types/custom_header_map.h"
#include "internal/types/get_test_result_setting.h"
#include "internal/types/secret_string.h"
#include "internal/types/value.h"

namespace ml::types {
namespace {

TEST(ValueTest, TextForms) {
  struct Case {
    std::string got;
    std::string want;
  };
  CustomHeaderMap headers;
  // b goes in before a, yet the map prints a=1,b=2: the text follows name order, not insertion
  // order.
  ASSERT_TRUE(headers.Set("b=2").ok());
  ASSERT_TRUE(headers.Set("a=1").ok());
  timex::Time time;
  ASSERT_TRUE(time.Set("2025-03-01T10:00:00Z").ok());
  // The bracketed name labels the element type, so Int and int64_t print differently though both
  // hold 64-bit numbers. A zero that was set prints as 0, unlike a value never set. The lowest
  // integer is written as a subtraction because its magnitude alone does not fit a signed 64-bit
  // literal.
  const std::vector<Case> cases = {
      {ValueOf<int64_t>(123).String(), "[int64]{value: 123, set: true}"},
      {ValueOf<Int>(5000000000).String(), "[int]{value: 5000000000, set: true}"},
      {ValueOf<Int>(-9223372036854775807 - 1).String(), "[int]{value: -9223372036854775808, set: true}"},
      {Value<Int>().String(), "[int]{value: <none>, set: false}"},
      {Value<int32_t>().String(), "[int32]{value: <none>, set: false}"},
      {ValueOf<int32_t>(0).String(), "[int32]{value: 0, set: true}"},
      {ValueOf<std::string>("hi there").String(), "[string]{value: hi there, set: true}"},
      {ValueOf(std::vector<types::Int>{1, 2, 3}).String(), "[[]int]{value: [1 2 3], set: true}"},
      {ValueOf(std::vector<types::Int>{}).String(), "[[]int]{value: [], set: true}"},
      {ValueOf(SecretString("token")).String(), "[types.SecretString]{value: [SECRET], set: true}"},
      {ValueOf(SecretString()).String(), "[types.SecretString]{value: [SECRET], set: true}"},
      {ValueOf(headers).String(), "[types.CustomHeaderMap]{value: a=1,b=2, set: true}"},
      {ValueOf(time).String(), "[timex.Time]{value: 2025-03-01T10:00:00Z, set: true}"},
      {ValueOf(enums::TestType(25)).String(), "[enums.TestType]{value: Playwright, set: true}"},
      {Value<enums::TestType>().String(), "[enums.TestType]{value: <none>, set: false}"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(ValueTest, SetMarksAndGetReturnsHeldValueEitherWay) {
  Value<int32_t> value;
  EXPECT_FALSE(value.IsSet());
  EXPECT_EQ(value.Get(), 0);
  value.Set(7);
  EXPECT_TRUE(value.IsSet());
  EXPECT_EQ(value.Get(), 7);
  // The flag and the value are independent: text given with false is still returned by Get.
  Value<std::string> unset("kept", false);
  EXPECT_FALSE(unset.IsSet());
  EXPECT_EQ(unset.Get(), "kept");
}

TEST(GetTestResultSettingTest, LoggerShowsEachFieldAsValueText) {
  GetTestResultSetting setting;
  setting.InstantTestID.Set(5);
  setting.NodeID.Set(7);
  std::string text = fmtx::DefaultText(log::FormatValue(fmtx::DescribeAny(setting), ""));
  // Searching for pieces leaves the field order and the other fields free; StepID was not touched
  // above and shows the unset form.
  EXPECT_NE(text.find("InstantTestID: [int64]{value: 5, set: true}"), std::string::npos) << text;
  EXPECT_NE(text.find("NodeID: [int32]{value: 7, set: true}"), std::string::npos) << text;
  EXPECT_NE(text.find("StepID: [int32]{value: <none>, set: false}"), std::string::npos) << text;
}

TEST(CustomHeaderTest, ParseTable) {
  struct Case {
    std::string text;
    std::string name;
    std::string value;
    std::string error;
  };
  // The text is split at the first equals sign, so a=b=c gives the value b=c, and both halves are
  // trimmed. An empty value is allowed but an empty name is not, and blank text gets its own
  // message rather than the one for a missing sign.
  const std::vector<Case> cases = {
      {"  X-Env =  blue  ", "X-Env", "blue", ""},
      {"a=b=c", "a", "b=c", ""},
      {"a=", "a", "", ""},
      {"Accept=text/html,application/json", "Accept", "text/html,application/json", ""},
      {"=b", "", "", "header key cannot be empty"},
      {"  = b", "", "", "header key cannot be empty"},
      {"ab", "", "", "header must be in format 'key=value'"},
      {"   ", "", "", "header cannot be empty"},
      {"", "", "", "header cannot be empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    Result<CustomHeader> got = ParseCustomHeader(c.text);
    if (c.error.empty()) {
      ASSERT_TRUE(got.ok()) << got.error().Message();
      EXPECT_EQ(got->name, c.name);
      EXPECT_EQ(got->value, c.value);
    } else {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().Message(), c.error);
    }
  }
}

TEST(CustomHeaderTest, MapAccumulatesLaterWinsAndKeepsContentOnError) {
  CustomHeaderMap headers;
  EXPECT_EQ(headers.String(), "[]");
  EXPECT_EQ(headers.Type(), "key=value");
  ASSERT_TRUE(headers.Set("X-Env=blue").ok());
  ASSERT_TRUE(headers.Set("X-Env=green").ok());
  ASSERT_TRUE(headers.Set("Accept=a,b").ok());
  EXPECT_FALSE(headers.Set("=oops").ok());
  // Three good calls leave two entries, as green replaced blue, and the refused one added nothing.
  EXPECT_EQ(headers.Size(), 2u);
  EXPECT_EQ(headers.String(), "Accept=a,b,X-Env=green");
}

TEST(SecretStringTest, NeverPrintsContent) {
  SecretString token("abc123");
  EXPECT_EQ(token.Value(), "abc123");
  EXPECT_EQ(token.String(), "[SECRET]");
  EXPECT_EQ(token.GoString(), "[SECRET]");
  EXPECT_EQ(token.Type(), "string");
  for (const char* verb : {"%v", "%s", "%+v"}) {
    EXPECT_EQ(fmtx::Sprintf(verb, token), "[SECRET]") << verb;
  }
  SecretString empty;
  EXPECT_TRUE(empty.IsNullOrEmpty());
  EXPECT_EQ(empty.String(), "");
  // An empty secret differs by route: String gives empty text, but formatting prints the mask, so
  // formatted output does not reveal that it is empty.
  EXPECT_EQ(fmtx::Sprintf("%v", empty), "[SECRET]");
  EXPECT_TRUE(IsNullOrEmpty(nullptr));
  EXPECT_FALSE(IsNullOrEmpty(&token));
  ASSERT_TRUE(empty.Set("x").ok());
  EXPECT_FALSE(empty.IsNullOrEmpty());
}

}  // namespace
}  // namespace ml::types
