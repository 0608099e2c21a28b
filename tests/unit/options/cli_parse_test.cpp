/*
 * Passes command lines through Execute, then reads the option values back from the leaf command,
 * or the error message when parsing fails. Lookups on the leaf also reach options inherited from
 * the root, such as verbose and api-token. The calls and positional words recorded by the tree
 * show whether the handler was reached and what parsing left for it. Each case needs a new tree,
 * since counts and lists would otherwise add up from one case to the next.
 */
#include <gtest/gtest.h>

#include "cli_test_tree.h"

namespace ml::cli {
namespace {

using testing::NewTree;
using testing::ValueOf;

// Expected state after a successful parse. Options that are not given stay at zero or empty, so
// those fields also catch a value that lands in the wrong option.
struct ParseCase {
  std::vector<std::string> args;
  int64_t verbose;
  int64_t test_id;
  std::string from_file;
  std::vector<int64_t> test_ids;
  std::vector<std::string> positional;
};

TEST(CliParse, AcceptsTheUsualOptionForms) {
  // An option that needs a value takes the next word whatever it looks like: -f -v sets from-file
  // to -v and leaves verbose at 0, and --api-token get uses up the first get. The count option
  // takes a value only after =, so --verbose twice gives 2 and --verbose=4 gives 4. In -vf p, v
  // counts once and f takes p. List values append, so 1,2 and then 3 give {1, 2, 3}. A single dash
  // is a positional word, as is everything after --.
  std::vector<ParseCase> cases = {
      {{"test", "get", "--test-id", "5"}, 0, 5, "", {}, {}},
      {{"test", "get", "--test-id=5"}, 0, 5, "", {}, {}},
      {{"test", "get", "--test-id", "-3"}, 0, -3, "", {}, {}},
      {{"test", "get", "--from-file", ""}, 0, 0, "", {}, {}},
      {{"test", "get", "--from-file=", "x"}, 0, 0, "", {}, {"x"}},
      {{"test", "get", "-fpath"}, 0, 0, "path", {}, {}},
      {{"test", "get", "-f=path"}, 0, 0, "path", {}, {}},
      {{"test", "get", "-f", "-v"}, 0, 0, "-v", {}, {}},
      {{"test", "get", "-vvv"}, 3, 0, "", {}, {}},
      {{"test", "get", "--verbose", "--verbose"}, 2, 0, "", {}, {}},
      {{"test", "get", "--verbose=4"}, 4, 0, "", {}, {}},
      {{"test", "get", "-vf", "p"}, 1, 0, "p", {}, {}},
      {{"-v", "test", "-v", "get", "-v"}, 3, 0, "", {}, {}},
      {{"test", "get", "-i", "1,2", "--test-ids=3"}, 0, 0, "", {1, 2, 3}, {}},
      {{"test", "get", "a", "--test-id", "1", "b"}, 0, 1, "", {}, {"a", "b"}},
      {{"test", "get", "--", "--test-id", "-v"}, 0, 0, "", {}, {"--test-id", "-v"}},
      {{"test", "get", "-"}, 0, 0, "", {}, {"-"}},
      {{"--api-token", "get", "test", "get"}, 0, 0, "", {}, {}},
  };
  for (const ParseCase& c : cases) {
    auto tree = NewTree();
    Status status = tree->root->Execute(c.args);
    std::string label = ::testing::PrintToString(c.args);
    ASSERT_TRUE(status.ok()) << label << ": " << status.error().Message();
    // This also confirms which command was reached, which matters where a command name appears as
    // an option value.
    ASSERT_EQ(tree->calls, (std::vector<std::string>{"pre:app test get", "run:app test get"})) << label;
    EXPECT_EQ(ValueOf<CountValue>(*tree->leaf, "verbose").Get(), c.verbose) << label;
    EXPECT_EQ(ValueOf<IntValue>(*tree->leaf, "test-id").Get(), c.test_id) << label;
    EXPECT_EQ(ValueOf<StringValue>(*tree->leaf, "from-file").Get(), c.from_file) << label;
    EXPECT_EQ(ValueOf<IntSliceValue>(*tree->leaf, "test-ids").Get(), c.test_ids) << label;
    EXPECT_EQ(tree->run_args, c.positional) << label;
  }
}

TEST(CliParse, MarksOnlyGivenOptionsChanged) {
  auto tree = NewTree();
  // The given 0 equals the default, so the value alone could not tell whether the option was used;
  // only the changed mark can.
  ASSERT_TRUE(tree->root->Execute({"test", "get", "--test-id", "0", "--api-token", "x"}).ok());
  EXPECT_TRUE(tree->leaf->LookupFlag("test-id")->changed);
  EXPECT_TRUE(tree->leaf->LookupFlag("api-token")->changed);
  EXPECT_FALSE(tree->leaf->LookupFlag("from-file")->changed);
  EXPECT_FALSE(tree->leaf->LookupFlag("verbose")->changed);
}

TEST(CliParse, BooleanOptionsTakeNoSeparateValue) {
  auto tree = NewTree();
  // The option alone means true, and the following false becomes a positional word. Turning it off
  // needs the form with =, tested below.
  ASSERT_TRUE(tree->root->Execute({"test", "get", "--enabled", "false"}).ok());
  EXPECT_TRUE(ValueOf<BoolValue>(*tree->leaf, "enabled").Get());
  EXPECT_EQ(tree->run_args, std::vector<std::string>{"false"});

  auto off = NewTree();
  ASSERT_TRUE(off->root->Execute({"test", "get", "--enabled=false"}).ok());
  EXPECT_FALSE(ValueOf<BoolValue>(*off->leaf, "enabled").Get());
  EXPECT_TRUE(off->leaf->LookupFlag("enabled")->changed);
}

TEST(CliParse, ReportsMalformedOptions) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // For short options the message names the group from the failing letter on, so -vx is reported
  // as -x. In -e5 the boolean e takes no attached value, and 5 is read as another short option. An
  // unknown long option is reported without its =1 part. For an invalid value the message lists
  // both the short and the long form where they exist, whichever was typed.
  std::vector<Case> cases = {
      {{"test", "get", "--bogus"}, "unknown flag: --bogus"},
      {{"test", "get", "--bogus=1"}, "unknown flag: --bogus"},
      {{"test", "get", "-x"}, "unknown shorthand flag: 'x' in -x"},
      {{"test", "get", "-vx"}, "unknown shorthand flag: 'x' in -x"},
      {{"test", "get", "-e5"}, "unknown shorthand flag: '5' in -5"},
      {{"test", "get", "--test-id"}, "flag needs an argument: --test-id"},
      {{"test", "get", "-f"}, "flag needs an argument: 'f' in -f"},
      {{"test", "get", "---x"}, "bad flag syntax: ---x"},
      {{"test", "get", "--=x"}, "bad flag syntax: --=x"},
      {{"test", "get", "--test-id", "x"},
       "invalid argument \"x\" for \"--test-id\" flag: strconv.ParseInt: parsing \"x\": invalid syntax"},
      {{"test", "get", "-t", "nope"},
       "invalid argument \"nope\" for \"-t, --test-type\" flag: nope is not a valid Color, try [Red, Green]"},
      {{"test", "get", "--enabled=maybe"},
       "invalid argument \"maybe\" for \"-e, --enabled\" flag: strconv.ParseBool: parsing \"maybe\": invalid syntax"},
      {{"--bogus", "test"}, "unknown flag: --bogus"},
  };
  for (const Case& c : cases) {
    auto tree = NewTree();
    Status status = tree->root->Execute(c.args);
    std::string label = ::testing::PrintToString(c.args);
    ASSERT_FALSE(status.ok()) << label;
    EXPECT_EQ(status.error().Message(), c.message) << label;
    EXPECT_TRUE(tree->calls.empty()) << label << ": nothing runs after a parse error";
  }
}

TEST(CliParse, OptionErrorHookOfNearestAncestorShapesTheError) {
  auto tree = NewTree();
  Command* seen = nullptr;
  // The hook's return value becomes the error of Execute, and wrapping keeps the original error
  // beneath the new message. It is set on the root but receives the command whose options failed
  // to parse, which is the leaf here.
  tree->root->flag_error_handler = [&seen](Command& command, const Error& error) {
    seen = &command;
    return Error::Wrap("hooked: " + error.Message(), error);
  };
  Status status = tree->root->Execute({"test", "get", "--bogus"});
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().Message(), "hooked: unknown flag: --bogus");
  EXPECT_EQ(seen, tree->leaf);
}

TEST(CliParse, LocalOptionsDoNotLeakToOtherCommands) {
  auto tree = NewTree();
  // The option belongs to get, a child of test. Options pass from parent to child and not upwards,
  // so test does not know it.
  Status status = tree->root->Execute({"test", "--test-id", "1"});
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().Message(), "unknown flag: --test-id");
}

}  // namespace
}  // namespace ml::cli
