/*
 * Renders manual pages and checks the roff text for expected fragments. Most tests build the small
 * command tree in Fixture, pass it with its inputs to RenderManual and look at the whole page or
 * at one part cut out by Section. The last test renders the real program's tree instead and walks
 * its visible commands, so a command or option that the page lacks makes it fail. Expected strings
 * carry roff escapes, where a hyphen appears as a backslash and a hyphen.
 */
#include "packaging/manpage/manual.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "cmd/root.h"
#include "internal/cli/values.h"
#include "internal/flags/store.h"
#include "packaging/manpage/program_inputs.h"
#include "packaging/manpage/roff.h"

namespace ml::manpage {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Returns the pointer that the set gives for the added flag. Fixture keeps it to bind variables to
// the flag and to recognise the flag by address later.
cli::Flag* AddFlag(cli::FlagSet& set, std::string name, std::string shorthand, std::string usage,
                   std::shared_ptr<cli::OptionValue> value) {
  cli::Flag flag;
  flag.name = std::move(name);
  flag.shorthand = std::move(shorthand);
  flag.usage = std::move(usage);
  flag.value = std::move(value);
  return set.Add(std::move(flag));
}

// A root with one group, one leaf and one hidden command; options bound to
// keys and variables the way the binder binds them.
struct Fixture {
  cli::Command root{"prog"};
  cli::Flag* token = nullptr;
  cli::Flag* secret_mode = nullptr;
  cli::Flag* id = nullptr;
  cli::Flag* header = nullptr;
  ManualInputs inputs;

  Fixture() {
    root.short_description = "Does things";
    // The second line starts with a dot on purpose: unguarded, roff would read it as a request and
    // not print it.
    root.long_description = "Does things.\n.env files are read too.";
    token = AddFlag(root.PersistentFlags(), "token", "", "The token", std::make_shared<cli::StringValue>());
    secret_mode = AddFlag(root.PersistentFlags(), "mode", "", "Hidden mode", std::make_shared<cli::StringValue>("x"));
    // Hidden but still bound to a variable below, so the tests can tell the option list from the
    // variable list.
    secret_mode->hidden = true;

    // The group gets no run function, which is what makes its usage line differ from that of a
    // leaf.
    auto group = std::make_unique<cli::Command>("items");
    group->short_description = "Item commands";
    auto get = std::make_unique<cli::Command>("get");
    get->short_description = "Gets an item";
    get->example = "  prog items get --id 5";
    get->run = [](cli::Command&, const std::vector<std::string>&) { return Status::Ok(); };
    id = AddFlag(get->LocalFlags(), "id", "i", "The ID", std::make_shared<cli::IntValue>());
    header = AddFlag(get->LocalFlags(), "header", "H", "A header", std::make_shared<cli::StringSliceValue>());
    // Moving the unique_ptr hands over ownership but leaves the command where it is, so the flag
    // pointers taken above remain usable.
    group->AddCommand(std::move(get));
    auto internal = std::make_unique<cli::Command>("internal-only");
    internal->hidden = true;
    // It can be run, so only the hidden mark can be the reason for its absence from the page.
    internal->run = [](cli::Command&, const std::vector<std::string>&) { return Status::Ok(); };
    group->AddCommand(std::move(internal));
    root.AddCommand(std::move(group));

    inputs.version = "9.8.7";
    inputs.date = "2001-02-03";
    // The api-url key has no option, so its description has to come from key_texts; the others can
    // take theirs from the flag's usage text.
    inputs.bindings = {
        {.key = "api-url", .flag = nullptr, .env_vars = {"PROG_URL"}},
        {.key = "GetFlags.header", .flag = header, .env_vars = {"PROG_HEADER"}},
        {.key = "GetFlags.id", .flag = id, .env_vars = {"PROG_ID"}},
        {.key = "mode", .flag = secret_mode, .env_vars = {"PROG_MODE"}},
        {.key = "token", .flag = token, .env_vars = {"PROG_TOKEN"}},
    };
    inputs.key_texts["api-url"] = "Where the API is.";
    inputs.other_variables["CI_SUMMARY"] = "Where the summary goes.";
    inputs.config_types = {"json", "yaml", "env"};
  }
};

// Cuts from the heading up to the next .SH request, keeping the final newline so that whole lines
// can be matched; the last section runs to the end of the page. A missing section gives an empty
// string. Headings of several words must be passed with their quotes, as they stand on the page.
std::string Section(const std::string& page, const std::string& heading) {
  size_t start = page.find(".SH " + heading + "\n");
  if (start == std::string::npos) return "";
  size_t end = page.find("\n.SH ", start + 1);
  return page.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

TEST(Manual, DescribesCommandsOptionsAndTheirOtherSources) {
  Fixture f;
  const std::string page = RenderManual(f.root, f.inputs);

  EXPECT_THAT(page, HasSubstr(".TH \"PROG\" 1 \"2001-02-03\" \"prog 9.8.7\""));
  EXPECT_THAT(page, HasSubstr(".SH NAME\nprog \\- Does things\n"));
  // A line break in the description becomes .br, and the leading dot is guarded by \&, which
  // prints nothing.
  EXPECT_THAT(page, HasSubstr("Does things.\n.br\n\\&.env files are read too.\n"));
  // A group has no usage line of its own, only the one for its subcommands.
  EXPECT_THAT(page, HasSubstr(".SS \"prog items\"\n.B prog items [command]\n.PP\n"));
  EXPECT_THAT(page, HasSubstr(".SS \"prog items get\"\n.B prog items get [flags]\n"));
  // One entry holds the short and long forms, the value's type, the usage text and then the other
  // sources of the value.
  EXPECT_THAT(page, HasSubstr(".TP\n\\fB\\-i\\fR, \\fB\\-\\-id\\fR \\fIint\\fR\nThe ID\n.br\n"
                              "Also from environment \\fBPROG_ID\\fR, configuration key \\fBGetFlags.id\\fR.\n"));
  EXPECT_THAT(page, HasSubstr("Examples:\n.PP\n.RS 4\n.nf\n  prog items get \\-\\-id 5\n.fi\n"));
  // The built-in commands a run adds are documented too.
  EXPECT_THAT(page, HasSubstr(".SS \"prog completion bash\""));
  EXPECT_THAT(page, HasSubstr(".SS \"prog help\""));

  EXPECT_THAT(page, Not(HasSubstr("internal-only")));
  EXPECT_THAT(page, Not(HasSubstr("__complete")));
  const std::string global = Section(page, "\"GLOBAL OPTIONS\"");
  // This match also proves that the section was found; on an empty string the two negative checks
  // after it would pass without testing anything.
  EXPECT_THAT(global, HasSubstr("\\fB\\-\\-token\\fR \\fIstring\\fR\nThe token\n"));
  EXPECT_THAT(global, Not(HasSubstr("\\-\\-mode")));
  // The help option takes no value, so no type in italics may follow it.
  EXPECT_THAT(global, Not(HasSubstr("\\-\\-help\\fR \\fI")));
}

// An entry for a command's option starts with the command path, as for PROG_ID, while a root
// option such as PROG_TOKEN shows the option alone. A variable without an option shows the key's
// text. Entries are sorted by name, which puts CI_SUMMARY directly before PROG_HEADER.
TEST(Manual, ListsEveryVariableWithTheOptionsItFeeds) {
  Fixture f;
  const std::string environment = Section(RenderManual(f.root, f.inputs), "ENVIRONMENT");
  EXPECT_THAT(environment, HasSubstr(".B PROG_ID\n\\fBprog items get\\fR \\fB\\-\\-id\\fR: The ID\n"));
  EXPECT_THAT(environment, HasSubstr(".B PROG_TOKEN\n\\fB\\-\\-token\\fR: The token\n"));
  EXPECT_THAT(environment, HasSubstr(".B PROG_URL\nWhere the API is.\n"));
  // The variable of a hidden option still works, so it is still listed.
  EXPECT_THAT(environment, HasSubstr(".B PROG_MODE\n"));
  // Variables that feed no option are listed in the same order.
  EXPECT_THAT(environment, HasSubstr(".TP\n.B CI_SUMMARY\nWhere the summary goes.\n.TP\n.B PROG_HEADER\n"));
}

TEST(Manual, ListsGlobalConfigurationKeysBeforeCommandKeys) {
  Fixture f;
  const std::string config = Section(RenderManual(f.root, f.inputs), "\"CONFIGURATION FILE\"");
  // Filled text may be cut into lines anywhere between words.
  std::string joined = config;
  // Only the sentence about file types is checked on the joined text; the later checks need the
  // real line starts.
  std::replace(joined.begin(), joined.end(), '\n', ' ');
  EXPECT_THAT(joined, HasSubstr("\\fB.json\\fR, \\fB.yaml\\fR or \\fB.env\\fR."));
  const size_t token = config.find(".B token\n");
  const size_t url = config.find(".B api\\-url\n");
  const size_t id = config.find(".B GetFlags.id\n");
  // These must come before the order checks: npos is the largest size_t, so a missing GetFlags.id
  // would otherwise count as coming last and pass.
  ASSERT_NE(token, std::string::npos);
  ASSERT_NE(url, std::string::npos);
  ASSERT_NE(id, std::string::npos);
  EXPECT_LT(url, id);
  EXPECT_LT(token, id);
  EXPECT_THAT(config, HasSubstr(".B api\\-url\nEnvironment \\fBPROG_URL\\fR: Where the API is.\n"));
  EXPECT_THAT(config, HasSubstr("GetFlags:\n  header: ..."));
}

TEST(Manual, LeavesOutSourcesThatAreBoundButNeverRead) {
  Fixture f;
  // Matches the flag by address. The header option then loses its variable and configuration key
  // everywhere on the page but remains documented as an option.
  f.inputs.command_line_only = [&f](const cli::Flag& flag) { return &flag == f.header; };
  const std::string page = RenderManual(f.root, f.inputs);
  EXPECT_THAT(page, Not(HasSubstr("PROG_HEADER")));
  EXPECT_THAT(page, Not(HasSubstr("GetFlags.header")));
  EXPECT_THAT(page, HasSubstr("\\fB\\-H\\fR, \\fB\\-\\-header\\fR"));
}

// Reads the page line by line as a formatter would. Text that slipped through without a guard
// would show up as a request outside the known set.
TEST(Manual, NoInputLineIsAnUnknownRequest) {
  Fixture f;
  std::istringstream page(RenderManual(f.root, f.inputs));
  const std::set<std::string> known = {".TH", ".SH", ".SS", ".TP", ".PP", ".br", ".B", ".I",
                                       ".RI", ".RS", ".RE", ".nf", ".fi", ".nh", ".ad"};
  std::string line;
  while (std::getline(page, line)) {
    // Has to come first, because front() on an empty string is undefined.
    ASSERT_FALSE(line.empty()) << "blank input line";
    // An apostrophe at the start of a line introduces a request just as a dot does.
    ASSERT_NE(line.front(), '\'') << line;
    if (line.front() != '.') continue;
    // The request name ends at the first blank. Without one, find gives npos and substr takes the
    // whole line, as with ".PP".
    EXPECT_TRUE(known.count(line.substr(0, line.find(' ')))) << line;
  }
}

// Lists a command's descendants depth first, each parent before its children and without the
// starting command. A hidden command is skipped with everything below it, so visible children of a
// hidden parent are not expected on the page.
std::vector<cli::Command*> VisibleCommands(cli::Command& command) {
  std::vector<cli::Command*> all;
  for (cli::Command* child : command.Commands()) {
    if (child->hidden) continue;
    all.push_back(child);
    for (cli::Command* below : VisibleCommands(*child)) all.push_back(below);
  }
  return all;
}

// The page of the real program covers its whole tree and every variable.
TEST(Manual, CoversTheProgramsCommandTree) {
  std::unique_ptr<cli::Command> root = cmd::NewRootCommand();
  cmd::registerAllCommands(*root);
  root->BuildTree();
  const std::string page = RenderManual(*root, ProgramManualInputs());
  // The date is matched by shape only, so the test does not depend on a particular day.
  EXPECT_THAT(page, ::testing::ContainsRegex("^\\.TH \"MARROWLAKE\\\\-CLI\" 1 \"[0-9]{4}-[0-9]{2}-[0-9]{2}\" "));

  const std::vector<cli::Command*> commands = VisibleCommands(*root);
  // Guards the loop below, which would pass without checking anything if the tree came out empty.
  ASSERT_GE(commands.size(), 10u);
  for (cli::Command* command : commands) {
    EXPECT_THAT(page, HasSubstr(".SS " + Quoted(command->CommandPath()) + "\n"));
    for (const auto& flag : command->LocalFlags().All()) {
      // -h/--help is described once for all commands.
      if (flag->hidden || flag->name == "help") continue;
      EXPECT_THAT(page, HasSubstr("\\fB\\-\\-" + Escape(flag->name) + "\\fR")) << command->CommandPath();
    }
  }
  const std::string environment = Section(page, "ENVIRONMENT");
  for (const char* env : {"MARROWLAKE_API_TOKEN", "MARROWLAKE_API_URL", "MARROWLAKE_VERBOSE", "MARROWLAKE_ENVIRONMENT",
                          "MARROWLAKE_OUTPUT_FORMAT", "MARROWLAKE_OUTPUT_FIELDS", "MARROWLAKE_TEST_IDS",
                          "MARROWLAKE_WAIT", "MARROWLAKE_WAIT_TIMEOUT", "MARROWLAKE_POLL_INTERVAL",
                          "MARROWLAKE_FAIL_FAST", "MARROWLAKE_JUNIT", "GITHUB_STEP_SUMMARY"}) {
    // The newline ends the name, so WAIT_TIMEOUT cannot stand in for a missing WAIT entry.
    EXPECT_THAT(environment, HasSubstr(".B " + std::string(env) + "\n"));
  }
  const std::string exit_status = Section(page, "\"EXIT STATUS\"");
  // Here too the newline matters: without it ".B 1" would also match ".B 130".
  for (const char* status : {".B 0\n", ".B 1\n", ".B 2\n", ".B 3\n", ".B 130\n", ".B 143\n"}) {
    EXPECT_THAT(exit_status, HasSubstr(status));
  }
}

}  // namespace
}  // namespace ml::manpage
