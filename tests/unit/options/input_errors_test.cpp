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

}  // namespace
}  // namespace ml::types
