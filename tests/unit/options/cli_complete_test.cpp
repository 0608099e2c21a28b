/*
 * Sends completion requests through the root command of a test tree and compares the text left in
 * the tree's output stream. A reply is one candidate per line, closed by a line with a colon and a
 * number. Output collects in the tree's buffer, so each request gets a new tree.
 */
#include <gtest/gtest.h>

#include "cli_test_tree.h"
#include "internal/cli/completion.h"
#include "internal/cli/values.h"

namespace ml::cli {
namespace {

using testing::NewTree;

TEST(CliComplete, AnswersRequestsOnTheNormalOutputStream) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // The last word is the one being completed, and an empty string asks for whatever fits at that
  // position. Matching ignores case but replies in the listed spelling, so g gives Green. For
  // --shade=R the candidate repeats --shade=, because it replaces the whole word. After -- a dash
  // no longer starts an option.
  std::vector<Case> cases = {
      {{"__completeNoDesc", "te"}, "test\n:4\n"},
      {{"__completeNoDesc", ""}, "completion\nhelp\ntest\n:4\n"},
      {{"__complete", "test", ""}, "get\tGet tests\n:4\n"},
      {{"__complete", "test", "get", "--test-type", ""}, "Red\nGreen\n:4\n"},
      {{"__completeNoDesc", "test", "get", "-t", "g"}, "Green\n:4\n"},
      {{"__completeNoDesc", "test", "get", "--shade=R"}, "--shade=Red\n:4\n"},
      {{"__completeNoDesc", "test", "get", "--from-file", ""}, ":0\n"},
      {{"__completeNoDesc", "test", "get", "--test-"}, "--test-id\n--test-ids\n--test-type\n:4\n"},
      {{"__completeNoDesc", "test", "get", "--ver"}, "--verbose\n--version\n:4\n"},
      {{"__completeNoDesc", "test", "get", "x", ""}, ":4\n"},
      {{"__completeNoDesc", "test", "get", "--", "-"}, ":4\n"},
  };
  for (const Case& c : cases) {
    auto tree = NewTree();
    ASSERT_TRUE(tree->root->Execute(c.args).ok());
    EXPECT_EQ(tree->out.str(), c.out) << ::testing::PrintToString(c.args);
  }
}

// A list option that knows its names, as the enumeration-section list does.
class ColorList : public StringSliceValue, public CompletionSource {
 public:
  std::vector<std::string> Completions() const override { return {"Red", "Green", "Blue"}; }
};

TEST(CliComplete, ListOptionsCompleteTheNameAfterTheLastComma) {
  struct Case {
    std::vector<std::string> words;
    std::string out;
  };
  // Names already in the list are not offered again, whatever their case: after Blue,,RED, only
  // Green remains, and the typed part is kept unchanged, empty item included.
  std::vector<Case> cases = {
      {{"--colors", ""}, "Red\nGreen\nBlue\n:4\n"},        {{"--colors", "Red,"}, "Red,Green\nRed,Blue\n:4\n"},
      {{"--colors", "red,g"}, "red,Green\n:4\n"},          {{"--colors", "Blue,,RED,"}, "Blue,,RED,Green\n:4\n"},
      {{"--colors=Green,b"}, "--colors=Green,Blue\n:4\n"}, {{"--colors", "Red,Green,Blue,"}, ":4\n"},
  };
  for (const Case& c : cases) {
    auto tree = NewTree();
    tree->leaf->LocalFlags().Add(testing::MakeFlag("colors", "", std::make_shared<ColorList>()));
    std::vector<std::string> args = {"__completeNoDesc", "test", "get"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    ASSERT_TRUE(tree->root->Execute(args).ok());
    EXPECT_EQ(tree->out.str(), c.out) << ::testing::PrintToString(c.words);
  }
}

TEST(CliComplete, ShortFormsAreOfferedForASingleDash) {
  auto tree = NewTree();
  ASSERT_TRUE(tree->root->Execute({"__completeNoDesc", "test", "get", "-"}).ok());
  const std::string out = tree->out.str();
  // The leading newline ties -i and -t to a whole line, so neither may be the very first
  // candidate.
  for (const char* expected : {"\n-i\n", "\n-t\n", "--test-type\n", "-v\n", "-h\n"}) {
    EXPECT_NE(out.find(expected), std::string::npos) << expected << " in " << out;
  }
  EXPECT_EQ(out.find("--env"), std::string::npos) << "hidden options are not offered";
}

TEST(CliComplete, RequestSkipsOptionParsingButNotThePreRun) {
  auto tree = NewTree();
  // Parsing --bogus would fail as an unknown flag, yet the request succeeds.
  ASSERT_TRUE(tree->root->Execute({"__complete", "test", "get", "--bogus", ""}).ok());
  EXPECT_EQ(tree->calls, std::vector<std::string>{"pre:app __complete"});
}

}  // namespace
}  // namespace ml::cli
