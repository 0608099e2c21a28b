/*
 * Checks how Execute gets from a list of words to a handler: it finds the command, parses options,
 * checks arguments, then calls the nearest persistent pre-run and the handler. The tree records
 * the last two in calls, as pre: or run: with the command path, so an empty list shows that
 * execution stopped before them. Help, version and completion are tested as ways to leave that
 * path. Output and calls stay in a tree, so scenarios that must not mix build new ones.
 */
#include <gtest/gtest.h>

#include "cli_test_tree.h"

namespace ml::cli {
namespace {

using testing::NewTree;

TEST(CliExecute, FindsCommandsByLeadingWordsOnly) {
  struct Case {
    std::vector<std::string> args;
    std::string path;
    std::vector<std::string> rest;
  };
  // The last field is what remains once the command names are taken out, with the order kept. The
  // search steps over --api-token together with its value t, so get is still seen as a command
  // name. A word that names no command ends the search: after foo, test is left as a plain word,
  // and -- has the same effect on get. The alias fetch leads to a path that shows get.
  std::vector<Case> cases = {
      {{}, "app", {}},
      {{"test"}, "app test", {}},
      {{"test", "get", "x"}, "app test get", {"x"}},
      {{"test", "fetch"}, "app test get", {}},
      {{"-v", "test", "--api-token", "t", "get"}, "app test get", {"-v", "--api-token", "t"}},
      {{"foo", "test"}, "app", {"foo", "test"}},
      {{"test", "--", "get"}, "app test", {"--", "get"}},
  };
  for (const Case& c : cases) {
    auto tree = NewTree();
    auto [command, rest] = tree->root->Find(c.args);
    EXPECT_EQ(command->CommandPath(), c.path) << ::testing::PrintToString(c.args);
    EXPECT_EQ(rest, c.rest) << ::testing::PrintToString(c.args);
  }
}

TEST(CliExecute, HelpAnywhereEndsWithoutRunning) {
  // The position of the help option does not matter: before the command names it still shows the
  // help of get, not of app. In -vh it is found inside a group of short options.
  for (std::vector<std::string> args :
       std::vector<std::vector<std::string>>{{"test", "get", "--help"},
                                             {"test", "get", "-h"},
                                             {"-h", "test", "get"},
                                             {"test", "get", "-vh"},
                                             {"test", "get", "--test-id", "1", "extra", "--help"}}) {
    auto tree = NewTree();
    ASSERT_TRUE(tree->root->Execute(args).ok());
    EXPECT_TRUE(tree->calls.empty()) << ::testing::PrintToString(args);
    EXPECT_NE(tree->out.str().find("Gets tests by ID."), std::string::npos) << tree->out.str();
  }
}

TEST(CliExecute, VersionActsOnTheRootOnly) {
  auto tree = NewTree();
  ASSERT_TRUE(tree->root->Execute({"--version"}).ok());
  EXPECT_EQ(tree->out.str(), "app version 9.9.9\n");

  auto leaf = NewTree();
  // The leaf accepts --version because it inherits the root's options, so this is neither an error
  // nor a reason to stop.
  ASSERT_TRUE(leaf->root->Execute({"test", "get", "--version"}).ok());
  EXPECT_EQ(leaf->calls, (std::vector<std::string>{"pre:app test get", "run:app test get"}));
  EXPECT_EQ(leaf->out.str(), "");
}

TEST(CliExecute, CommandWithoutHandlerPrintsHelpForAnyWords) {
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{{}, {"foo"}, {"foo", "bar"}}) {
    auto tree = NewTree();
    ASSERT_TRUE(tree->root->Execute(args).ok());
    EXPECT_TRUE(tree->calls.empty());
    // Searching backwards from index 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(tree->out.str().rfind("The app does things.\n\nUsage:\n  app [command]\n", 0), 0u) << tree->out.str();
  }
}

TEST(CliExecute, ArgumentCheckRunsBeforePreRunAndHandler) {
  auto tree = NewTree();
  std::vector<std::string> checked;
  tree->leaf->args_check = [&checked](Command&, const std::vector<std::string>& args) -> Status {
    checked = args;
    return args.empty() ? Status::Ok() : Status(Error::New("extra: " + args.front()));
  };
  // The positional words stand on both sides of --test-id 1. The check receives just one and two,
  // which shows that options are parsed and removed before it is called.
  Status status = tree->root->Execute({"test", "get", "one", "--test-id", "1", "two"});
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().Message(), "extra: one");
  EXPECT_EQ(checked, (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(tree->calls.empty());
}

TEST(CliExecute, PreRunErrorStopsTheHandlerAndNearestPreRunWins) {
  auto tree = NewTree();
  // This replaces the tree's recording pre-run, so the empty calls list below speaks for the
  // handler alone.
  tree->root->persistent_pre_run = [](Command&, const std::vector<std::string>&) -> Status {
    return Error::New("no token");
  };
  Status status = tree->root->Execute({"test", "get"});
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().Message(), "no token");
  EXPECT_TRUE(tree->calls.empty());

  auto nearer = NewTree();
  // The callback is stored inside the tree, so it captures a plain pointer and does not own the
  // tree that owns it.
  nearer->group->persistent_pre_run = [t = nearer.get()](Command& c, const std::vector<std::string>&) -> Status {
    t->calls.push_back("group-pre:" + c.Name());
    return Status::Ok();
  };
  ASSERT_TRUE(nearer->root->Execute({"test", "get"}).ok());
  // The root's pre-run is missing from the list, so the group's one replaces it instead of running
  // in addition. The name get shows that the callback receives the executed command, not the one
  // it is set on.
  EXPECT_EQ(nearer->calls, (std::vector<std::string>{"group-pre:get", "run:app test get"}));
}

TEST(CliExecute, ExecutedCommandStartsWithTheRootContext) {
  auto tree = NewTree();
  const ContextKey key{"test", "k"};
  tree->root->SetContext(Context::Background().WithValue(key, std::string("v")));
  std::string seen;
  tree->leaf->run = [&](Command& c, const std::vector<std::string>&) -> Status {
    // The result is tested for null so that a missing context value shows up as an empty string in
    // the comparison below.
    const std::string* value = c.GetContext().Value<std::string>(key);
    seen = value ? *value : "";
    return Status::Ok();
  };
  ASSERT_TRUE(tree->root->Execute({"test", "get"}).ok());
  EXPECT_EQ(seen, "v");
}

TEST(CliExecute, HelpCommandGoesThroughPreRunAndShowsTheNamedCommand) {
  auto tree = NewTree();
  ASSERT_TRUE(tree->root->Execute({"help", "test", "get"}).ok());
  // The pre-run sees help as the executed command; get is only described, and its handler is not
  // called.
  EXPECT_EQ(tree->calls, std::vector<std::string>{"pre:app help"});
  EXPECT_NE(tree->out.str().find("Gets tests by ID."), std::string::npos);
}

TEST(CliExecute, CompletionScriptsGoToTheNormalOutputStream) {
  for (const char* shell : {"bash", "zsh", "fish", "powershell"}) {
    auto tree = NewTree();
    ASSERT_TRUE(tree->root->Execute({"completion", shell}).ok()) << shell;
    const std::string script = tree->out.str();
    EXPECT_NE(script.find("__complete"), std::string::npos) << shell << ": " << script.substr(0, 300);
    EXPECT_NE(script.find("app completion"), std::string::npos) << shell;
  }
  auto tree = NewTree();
  Status extra = tree->root->Execute({"completion", "bash", "more"});
  ASSERT_FALSE(extra.ok());
  // The path in the message ends in bash, so each shell is a command of its own that takes no
  // words, not an argument of completion.
  EXPECT_EQ(extra.error().Message(), "unknown command \"more\" for \"app completion bash\"");
}

// Children added lazily are built when their name is looked up or the
// children are listed, once, under their parent; runs that stop elsewhere
// never build them.
TEST(CliExecute, LazyChildrenAreBuiltWhenNamedOrListed) {
  auto root = std::make_unique<Command>("app");
  root->version = "1";
  std::vector<std::string> built;
  auto lazy = [&built](const char* name) {
    // The factory runs after this outer lambda has returned, so it copies the name. The list is
    // captured by reference to let both factories log to the same place.
    return [&built, name] {
      built.push_back(name);
      auto command = std::make_unique<Command>(name);
      command->run = [](Command&, const std::vector<std::string>&) { return Status::Ok(); };
      return command;
    };
  };
  root->AddLazyCommand("get", lazy("get"));
  root->AddLazyCommand("run", lazy("run"));
  std::ostringstream out;
  root->SetOut(&out);

  ASSERT_TRUE(root->Execute({"--version"}).ok());
  EXPECT_TRUE(built.empty());
  EXPECT_EQ(root->FindCommand("nothing"), nullptr);
  EXPECT_TRUE(built.empty());

  ASSERT_TRUE(root->Execute({"run", "--help"}).ok());
  EXPECT_EQ(built, std::vector<std::string>{"run"});
  Command* run = root->FindCommand("run");
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->Parent(), root.get());
  EXPECT_EQ(run->CommandPath(), "app run");

  std::vector<std::string> names;
  for (Command* child : root->Commands()) names.push_back(child->Name());
  // Listing follows the order in which children were added, while the build log below follows the
  // order of need: run was built by the earlier Execute, get only by this listing.
  EXPECT_EQ(names, (std::vector<std::string>{"get", "run", "help", "completion", "__complete"}));
  EXPECT_EQ(built, (std::vector<std::string>{"run", "get"}));
  EXPECT_EQ(root->FindCommand("run"), run);
  EXPECT_NE(root->HelpString().find("  get "), std::string::npos);
}

}  // namespace
}  // namespace ml::cli
