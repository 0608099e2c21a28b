/*
 * Checks the helpers the command tree is built from: the final message in the root context, the
 * argument and flag checks, the wrapper around a run function, the registration of the test group
 * and the choice of the server URL. The message, validator and wrapper cases build a small tree by
 * hand, call a helper and read the effect back from the tree, its output or the returned error.
 * The server cases depend on process-wide state, the settings and MARROWLAKE_API_URL, so their
 * fixture unsets the variable first and resets the settings afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "cmd/final_message.h"
#include "cmd/root.h"
#include "cmd/servers.h"
#include "cmd/settings.h"
#include "cmd/test/register.h"
#include "cmd/validators.h"
#include "internal/types/input_errors.h"

namespace ml::cmd {
namespace {

// The returned root owns the leaf, so the pointer put in *child is valid only as long as the root
// is kept.
std::unique_ptr<cli::Command> RootWithChild(cli::Command** child) {
  auto root = std::make_unique<cli::Command>("marrowlake-cli");
  *child = root->AddCommand(std::make_unique<cli::Command>("leaf"));
  return root;
}

TEST(CmdFinalMessage, StoredInTheRootContextAndLatestWins) {
  cli::Command* leaf = nullptr;
  auto root = RootWithChild(&leaf);
  EXPECT_EQ(GetFinalMessage(*root), "");
  // Written through the leaf and read through the root: the setter has to climb to the top of the
  // tree.
  SetFinalMessage(*leaf, "first");
  EXPECT_EQ(GetFinalMessage(*root), "first");
  EXPECT_TRUE(leaf->GetContext().IsNull()) << "only the root's context changes";
  SetFinalMessage(*root, "second");
  EXPECT_EQ(GetFinalMessage(*leaf), "second");
}

TEST(CmdFinalMessage, IgnoresOtherValuesAndOtherPackagesKeys) {
  cli::Command* leaf = nullptr;
  auto root = RootWithChild(&leaf);
  // The first value has the right key but holds an int, the second holds a string under another
  // package's key. Both must read as "no message" instead of failing or leaking through.
  root->SetContext(Context::Background()
                       .WithValue(contextKey("finalMessage"), 42)
                       .WithValue(ContextKey{"other", "finalMessage"}, std::string("not mine")));
  EXPECT_EQ(GetFinalMessage(*leaf), "");
}

TEST(CmdValidators, NoUnknownArgsReportsTheFirstWordOnly) {
  cli::Command command("get");
  EXPECT_TRUE(ValidateNoUnknownArgs(command, {}).ok());
  Status status = ValidateNoUnknownArgs(command, {"1", "2"});
  ASSERT_FALSE(status.ok());
  const auto* input = status.error().As<types::InputErrors>();
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->Issues, std::vector<std::string>{"unknown command: 1"});
  // The error carries the command itself, which lets whoever handles it print the usage of that
  // command.
  EXPECT_EQ(input->Command, &command);
  EXPECT_TRUE(input->ShowUsage);
}

TEST(CmdValidators, NoDirectUsagePrintsUsageAndSucceeds) {
  cli::Command group("test");
  group.AddCommand(std::make_unique<cli::Command>("get"))->short_description = "Get";
  std::ostringstream out;
  group.SetOut(&out);
  EXPECT_TRUE(ValidateNoDirectUsage(group, {}).ok());
  // rfind with start position 0 can match only at the beginning, so this pins the first two lines
  // and leaves the rest of the usage text free.
  EXPECT_EQ(out.str().rfind("Usage:\n  test [command]\n", 0), 0u) << out.str();
}

TEST(CmdValidators, FlagErrorBecomesAnInputErrorWithUsage) {
  cli::Command command("get");
  Error error = FlagErrorFunc(command, Error::New("unknown flag: --bogus"));
  const auto* input = error.As<types::InputErrors>();
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->Issues, std::vector<std::string>{"unknown flag: --bogus"});
  EXPECT_EQ(input->Command, &command);
  EXPECT_TRUE(input->ShowUsage);
}

TEST(CmdWrapRunE, KeepsNonEmptyTextAndPassesErrorsThrough) {
  cli::Command* leaf = nullptr;
  auto root = RootWithChild(&leaf);
  // The wrapper turns a function that returns text into one that returns a Status; the text ends
  // up in the root's context although the leaf was run.
  EXPECT_TRUE(WrapRunE([](cli::Command&, const std::vector<std::string>&) -> Result<std::string> {
                return std::string("out");
              })(*leaf, {})
                  .ok());
  EXPECT_EQ(GetFinalMessage(*root), "out");
  // Runs on the same tree, so "out" from the first call is still there and would be lost if the
  // empty text were stored.
  EXPECT_TRUE(WrapRunE([](cli::Command&, const std::vector<std::string>&) -> Result<std::string> {
                return std::string();
              })(*leaf, {})
                  .ok());
  EXPECT_EQ(GetFinalMessage(*root), "out") << "an empty text is not stored";
  Status failed = WrapRunE([](cli::Command&, const std::vector<std::string>&) -> Result<std::string> {
    return Error::New("boom");
  })(*leaf, {});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().Message(), "boom");
}

TEST(CmdRegistration, TestGroupIsAttachedOncePerRoot) {
  auto root = NewRootCommand();
  registerAllCommands(*root);
  registerAllCommands(*root);
  test::RegisterCommands(*root);
  int groups = 0;
  // Counted by name, because a second group would be a different object with the same name.
  for (cli::Command* child : root->Commands()) groups += child->Name() == "test" ? 1 : 0;
  EXPECT_EQ(groups, 1);
}

TEST(CmdRegistration, TestGroupHoldsItsLeavesInBuildOrder) {
  auto group = test::buildCommands();
  std::vector<std::string> names;
  for (cli::Command* leaf : group->Commands()) {
    names.push_back(leaf->Name());
    EXPECT_TRUE(leaf->Runnable()) << leaf->Name();
    EXPECT_TRUE(static_cast<bool>(leaf->args_check)) << leaf->Name();
  }
  // The comparison depends on order, so adding, removing or moving a leaf means changing this list
  // too.
  EXPECT_EQ(names, (std::vector<std::string>{"enable", "disable", "get-enums", "run", "get-results", "get", "delete",
                                             "create", "update", "export", "plan", "apply"}));
}

// A structure whose options cannot register would ship a command that
// silently lacks them: a debug build stops at once, a release build goes on.
TEST(CmdRegistration, FailedOptionRegistrationStopsADebugBuild) {
  cli::Command leaf("leaf");
  test::requireOptionsRegistered(Status::Ok(), leaf);
#ifndef NDEBUG
  // EXPECT_DEATH runs the call in a child process, so the stop does not end the test program, and
  // matches the text against the child's standard error.
  EXPECT_DEATH(test::requireOptionsRegistered(Error::New("boom"), leaf),
               "options of command leaf failed to register: boom");
#else
  // The check here is that the call returns at all.
  test::requireOptionsRegistered(Error::New("boom"), leaf);
#endif
}

class CmdServers : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* saved = std::getenv("MARROWLAKE_API_URL");
    // Copied before unsetenv, since the pointer from getenv may not outlive a change of the
    // environment.
    if (saved != nullptr) saved_ = saved;
    had_ = saved != nullptr;
    unsetenv("MARROWLAKE_API_URL");
  }
  void TearDown() override {
    if (had_) setenv("MARROWLAKE_API_URL", saved_.c_str(), 1);
    ResetSettings();
  }
  std::string saved_;
  // Needed beside saved_, which alone cannot tell a variable set to an empty text from one that
  // was not set.
  bool had_ = false;
};

TEST_F(CmdServers, EnvironmentNamesSelectTheBaseURL) {
  struct Case {
    const char* environment;
    const char* url;
  };
  cli::Command command("get");
  for (const Case& c : std::vector<Case>{
           {"prod", kProductionAPIURL}, {"", kProductionAPIURL}, {"stage", kStageAPIURL}, {"qa", kQAAPIURL}}) {
    Settings().environment = c.environment;
    auto servers = determineServerConfigurations(command);
    ASSERT_TRUE(servers.ok()) << c.environment;
    ASSERT_EQ(servers->size(), 1u);
    EXPECT_EQ((*servers)[0].URL, c.url);
  }
  // Names are matched with their case: "prod" is known, "PROD" is not.
  Settings().environment = "PROD";
  auto unknown = determineServerConfigurations(command);
  ASSERT_FALSE(unknown.ok());
  const auto* input = unknown.error().As<types::InputErrors>();
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->Issues, std::vector<std::string>{"unknown environment: 'PROD'"});
  EXPECT_TRUE(input->ShowUsage);
}

TEST_F(CmdServers, ExplicitURLWinsOverAnyEnvironmentName) {
  setenv("MARROWLAKE_API_URL", "http://127.0.0.1:9/api", 1);
  // This name alone would be an error, so success shows that it is not looked at when a URL is
  // given.
  Settings().environment = "bogus";
  cli::Command command("get");
  auto servers = determineServerConfigurations(command);
  ASSERT_TRUE(servers.ok());
  EXPECT_EQ((*servers)[0].URL, "http://127.0.0.1:9/api");
}

// The paths of the requests are added after the base URL, so a query or a
// fragment in it would take them in; such a URL is refused before anything is sent.
TEST_F(CmdServers, URLWithAQueryOrAFragmentIsAnInputError) {
  struct Case {
    const char* url;
    const char* part;
  };
  cli::Command command("get");
  // A bare "?" counts as a query even with nothing after it. In "#f?x" the "?" comes after the "#"
  // and so belongs to the fragment, which is why that case names the fragment.
  for (const Case& c : std::vector<Case>{{"http://127.0.0.1:9/api?x=1", "a query (\"?\")"},
                                         {"http://127.0.0.1:9/api?", "a query (\"?\")"},
                                         {"http://127.0.0.1:9/api#f", "a fragment (\"#\")"},
                                         {"http://u:p@127.0.0.1:9/api#f?x", "a fragment (\"#\")"}}) {
    SCOPED_TRACE(c.url);
    setenv("MARROWLAKE_API_URL", c.url, 1);
    auto servers = determineServerConfigurations(command);
    ASSERT_FALSE(servers.ok());
    const auto* input = servers.error().As<types::InputErrors>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->Issues, std::vector<std::string>{std::string("the API URL must not have ") + c.part +
                                                      "; give the base URL alone, such as " + kProductionAPIURL});
    EXPECT_TRUE(input->ShowUsage);
  }
}

}  // namespace
}  // namespace ml::cmd
