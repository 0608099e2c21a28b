/*
 * Compares whole help texts, spaces included, for a leaf, a group and a command built by hand, and
 * searches the root's help for fragments. The tree's commands print help through Execute, while
 * the single command returns its usage text directly. Column positions are part of the expected
 * result, so a longer option name or type can shift every description in its section.
 */
#include <gtest/gtest.h>

#include "cli_test_tree.h"

namespace ml::cli {
namespace {

using testing::NewTree;

TEST(CliHelp, LeafHelpShowsTextsSortedAlignedOptionsAndGlobalOnes) {
  auto tree = NewTree();
  ASSERT_TRUE(tree->root->Execute({"test", "get", "--help"}).ok());
  // Rows are sorted by long name, which puts -i between --test-id and -t. An option without a
  // short form is indented so that the long names line up. The widest entry, --from-file string,
  // sets the column for the descriptions.
  EXPECT_EQ(tree->out.str(),
            "Gets tests by ID.\n"
            "\n"
            "Usage:\n"
            "  app test get [flags]\n"
            "\n"
            "Aliases:\n"
            "  get, fetch\n"
            "\n"
            "Examples:\n"
            "  app test get --test-id 1\n"
            "\n"
            "Flags:\n"
            "  -e, --enabled            the enabled\n"
            "  -f, --from-file string   the from-file\n"
            "  -h, --help               help for get\n"
            "  -n, --names strings      the names\n"
            "      --shade string       the shade\n"
            "      --test-id int        the test-id\n"
            "  -i, --test-ids ints      the test-ids\n"
            "  -t, --test-type Color    the test-type\n"
            "\n"
            "Global Flags:\n"
            "      --api-token string   the api-token\n"
            "  -v, --verbose count      the verbose\n"
            "      --version            Print version\n");
}

TEST(CliHelp, GroupHelpListsCommandsAndTheMoreInformationLine) {
  auto tree = NewTree();
  ASSERT_TRUE(tree->root->Execute({"test", "-h"}).ok());
  // Each section is aligned on its own: the text for --help starts three spaces after it, although
  // Global Flags below needs a wider column for --api-token string.
  EXPECT_EQ(tree->out.str(),
            "Manage tests\n"
            "\n"
            "Usage:\n"
            "  app test [command]\n"
            "\n"
            "Available Commands:\n"
            "  get         Get tests\n"
            "\n"
            "Flags:\n"
            "  -h, --help   help for test\n"
            "\n"
            "Global Flags:\n"
            "      --api-token string   the api-token\n"
            "  -v, --verbose count      the verbose\n"
            "      --version            Print version\n"
            "\n"
            "Use \"app test [command] --help\" for more information about a command.\n");
}

TEST(CliHelp, DefaultsAreShownUnlessZeroAndTextsAreQuoted) {
  Command command("solo");
  command.run = [](Command&, const std::vector<std::string>&) { return Status::Ok(); };
  command.LocalFlags().Add(testing::MakeFlag("name", "", std::make_shared<StringValue>("x y")));
  command.LocalFlags().Add(testing::MakeFlag("count", "", std::make_shared<IntValue>(3)));
  command.LocalFlags().Add(
      testing::MakeFlag("fields", "", std::make_shared<StringSliceValue>(std::vector<std::string>{"."})));
  command.LocalFlags().Add(testing::MakeFlag("on", "", std::make_shared<BoolValue>(true), "true"));
  command.LocalFlags().Add(testing::MakeFlag("multi", "", std::make_shared<StringValue>(), "", "first\nsecond"));
  // The options were added in another order and come out sorted. The string default is quoted,
  // which makes the space in x y visible, while the number, list and boolean are not. The empty
  // default of --multi is left out, and its second line is indented to the description column.
  EXPECT_EQ(command.UsageString(),
            "Usage:\n"
            "  solo [flags]\n"
            "\n"
            "Flags:\n"
            "      --count int        the count (default 3)\n"
            "      --fields strings   the fields (default [.])\n"
            "      --multi string     first\n"
            "                         second\n"
            "      --name string      the name (default \"x y\")\n"
            "      --on               the on (default true)\n");
}

TEST(CliHelp, HiddenCommandsAndOptionsAreLeftOut) {
  auto tree = NewTree();
  ASSERT_TRUE(tree->root->Execute({"--help"}).ok());
  const std::string help = tree->out.str();
  EXPECT_EQ(help.find("__complete"), std::string::npos);
  EXPECT_EQ(help.find("--env"), std::string::npos);
  // These two searches keep the test from passing on an empty text, where the hidden names would
  // be absent as well. The spaces around completion tie the match to the command list.
  EXPECT_NE(help.find("  completion  "), std::string::npos) << help;
  EXPECT_NE(help.find("  help        Help about any command"), std::string::npos) << help;
}

}  // namespace
}  // namespace ml::cli
