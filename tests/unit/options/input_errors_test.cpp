#include "internal/types/input_errors.h"

#include <gtest/gtest.h>

namespace ml::types {
namespace {

// The issue list is written one issue per line; a line feed inside an issue
// is its own text, not a new issue.
TEST(InputErrorsTest, IssuesStayOnTheirOwnLines) {
  InputErrors errors(nullptr, {"first", "second\nforged", "last\n\n"}, false);
  EXPECT_EQ(errors.Lines(), (std::vector<std::string>{"input validation failed with errors:", "    first",
                                                      "    second\nforged", "    last"}));
  EXPECT_EQ(errors.Text(), "input validation failed with errors:\n    first\n    second\nforged\n    last");
  const Error wrapped = Error::Wrap("failed to build: " + errors.Text() + "!", errors.ToError());
  EXPECT_EQ(ErrorLines(wrapped), (std::vector<std::string>{"failed to build: input validation failed with errors:",
                                                           "    first", "    second\nforged", "    last!"}));
  EXPECT_EQ(ErrorLines(Error::New("one\ntwo")), std::vector<std::string>{"one\ntwo"});
  EXPECT_EQ(InputErrors().Lines(), std::vector<std::string>{"input validation failed with errors: (none)"});
}

// Collected checks: none failed is success, and every issue found is kept,
// with the usage choice, in one InputErrors.
TEST(InputErrorsTest, CollectedIssuesBecomeOneErrorOnlyWhenThereAreAny) {
  EXPECT_TRUE(InputErrorsOf(nullptr, {}, true).ok());
  const Status failed = InputErrorsOf(nullptr, {"a", "b"}, true);
  ASSERT_FALSE(failed.ok());
  const auto* errors = failed.error().As<InputErrors>();
  ASSERT_NE(errors, nullptr);
  EXPECT_EQ(errors->Issues, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(errors->ShowUsage);
}

}  // namespace
}  // namespace ml::types
