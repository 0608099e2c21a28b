/*
 * Checks how options declared on a plain structure get their values from the command line,
 * environment variables, configuration text and tag defaults. A structure lists its fields through
 * VisitFields, AddStructFlags registers them on a command, ParseFlags reads the arguments, and
 * PopulateFromConfig then fills a structure, leaving a field empty when no source supplies it. The
 * configuration store, the handler registry and the process environment are shared between tests,
 * so tests reset the store and clear variables around their work. Binding and parsing come before
 * populating, except where the tests of unbound structures skip binding on purpose. Later tests
 * cover tag parsing, type registration, registration errors and defaults.
 */
#include "internal/flags/binder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "internal/cli/command.h"
#include "internal/enums/authentication_type.h"
#include "internal/enums/monitor_type.h"
#include "internal/enums/status_type.h"
#include "internal/enums/test_type.h"
#include "internal/flags/store.h"
#include "internal/timex/time.h"
#include "internal/types/custom_header_map.h"
#include "internal/types/input_errors.h"

namespace ml::flags {
namespace {

// Holds one field for the main kinds of value the binder handles. The optional wrapper keeps "not
// given" apart from a given zero, false or empty text. kTypeName is the first part of the
// configuration key, so Count is found under SampleFlags.count.
struct SampleFlags {
  static constexpr const char* kTypeName = "SampleFlags";
  std::optional<types::Int> Count;
  std::optional<std::string> Name;
  std::optional<bool> Enabled;
  std::optional<std::vector<types::Int>> IDs;
  std::optional<std::vector<std::string>> Words;
  std::optional<types::Int> StepID;
  std::optional<enums::TestType> TestType;
  std::optional<enums::AuthenticationType> Auth;
  std::optional<enums::MonitorType> Monitor;
  std::optional<enums::StatusType> Status;
  std::optional<std::vector<enums::TestType>> Types;
  std::optional<types::CustomHeaderMap> Headers;
  std::optional<timex::Time> Start;
  std::optional<types::Int> Hidden;

  // Pairs each field with its tags. It is a template because the caller supplies the visitor,
  // which must accept a differently typed optional at each call.
  template <class Visitor>
  void VisitFields(Visitor&& visit) {
    // The flag tag holds the long name, then the one-letter shorthand after a comma: here both
    // --count and -c set the field.
    visit(FieldTags{.name = "Count", .flag = "count,c", .usage = "A count", .env = "ML_C2_COUNT"}, Count);
    visit(FieldTags{.name = "Name", .flag = "name", .usage = "A name", .env = "ML_C2_NAME"}, Name);
    visit(FieldTags{.name = "Enabled", .flag = "enabled", .env = "ML_C2_ENABLED"}, Enabled);
    visit(FieldTags{.name = "IDs", .flag = "ids", .env = "ML_C2_IDS"}, IDs);
    visit(FieldTags{.name = "Words", .flag = "words", .env = "ML_C2_WORDS"}, Words);
    // The tag default makes StepID present with value 0 even when nothing is given, while Count,
    // which has no default, stays empty.
    visit(FieldTags{.name = "StepID", .flag = "step-id", .env = "ML_C2_STEP_ID", .default_value = "0"}, StepID);
    visit(FieldTags{.name = "TestType", .flag = "test-type", .env = "ML_C2_TEST_TYPE", .type = "string"}, TestType);
    visit(FieldTags{.name = "Auth", .flag = "auth", .env = "ML_C2_AUTH", .default_value = "None"}, Auth);
    visit(FieldTags{.name = "Monitor", .flag = "monitor", .env = "ML_C2_MONITOR", .default_value = "Unknown"}, Monitor);
    // Without an env tag, Status can come from the option, the file or the tag default, so it has
    // no entry in kEnvNames.
    visit(FieldTags{.name = "Status", .flag = "status", .default_value = "Inactive"}, Status);
    visit(FieldTags{.name = "Types", .flag = "types", .env = "ML_C2_TYPES"}, Types);
    visit(FieldTags{.name = "Headers", .flag = "custom-header,H", .env = "ML_C2_HEADER", .type = "key=value"}, Headers);
    visit(FieldTags{.name = "Start", .flag = "start", .type = "string"}, Start);
    // With no flag tag no option is registered: looking up "hidden" on the command gives null and
    // the field stays empty.
    visit(FieldTags{.name = "Hidden"}, Hidden);
  }
};

// The variables named in the env tags of SampleFlags. A new env tag there needs an entry here, or
// a value left in the environment can change the outcome of these tests.
const char* const kEnvNames[] = {"ML_C2_COUNT",   "ML_C2_NAME",    "ML_C2_ENABLED",   "ML_C2_IDS",
                                 "ML_C2_WORDS",   "ML_C2_STEP_ID", "ML_C2_TEST_TYPE", "ML_C2_AUTH",
                                 "ML_C2_MONITOR", "ML_C2_TYPES",   "ML_C2_HEADER"};

// Gives each test an empty store, none of the sample variables set, and a command with SampleFlags
// already bound, so option details can be looked up without calling Run first.
class BinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resetting comes before binding because binding puts the tag defaults into the store; the
    // other way round they would be lost.
    ResetStore();
    for (const char* name : kEnvNames) unsetenv(name);
    ASSERT_TRUE(NewCommand().ok());
  }

  // A fresh command (options not given yet) bound in the same store.
  Status NewCommand() {
    command_ = std::make_unique<cli::Command>("sample");
    // This structure is gone when the method returns. Values therefore travel through the command
    // and the store, and Run fills a separate structure.
    SampleFlags bound;
    return AddStructFlags(*command_, bound);
  }
  void TearDown() override {
    // Cleared again at the end because the environment belongs to the process and would otherwise
    // carry over into tests that do not use this fixture.
    for (const char* name : kEnvNames) unsetenv(name);
    ResetStore();
  }

  // Parses the arguments as the command line and fills a fresh structure.
  Result<SampleFlags> Run(const std::vector<std::string>& args) {
    // A new command forgets options given in an earlier Run, so one test can call Run several
    // times. The store is not reset here, which is why text loaded with Config beforehand still
    // counts.
    ML_TRY(NewCommand());
    std::vector<std::string> positional;
    bool help = false;
    Status parsed = command_->ParseFlags(args, &positional, &help);
    // Parser errors and populate errors come back through the same result, so a test that needs to
    // know which step failed has to drive the steps itself.
    if (!parsed.ok()) return parsed.error();
    SampleFlags flags;
    Status populated = PopulateFromConfig(flags, *command_);
    if (!populated.ok()) return populated.error();
    return flags;
  }

  // Loads configuration text into the shared store; call it after any ResetStore and before Run. A
  // failed ASSERT leaves only this helper, so the calling test carries on with the failure
  // recorded.
  void Config(std::string_view text, std::string_view type = "json") {
    Status read = Store().ReadConfigText(text, type);
    ASSERT_TRUE(read.ok()) << read.error().Message();
  }

  std::unique_ptr<cli::Command> command_;
};

// A refused value is an input error that names its cause.
void ExpectInputError(const Result<SampleFlags>& flags, const char* cause) {
  // Stops here on success, because the checks below read the error, which a successful result does
  // not have.
  ASSERT_FALSE(flags.ok());
  EXPECT_NE(flags.error().Message().find(cause), std::string::npos) << flags.error().Message();
  // The type is checked as well as the text, so an error with the right words but of another kind
  // still fails the test.
  EXPECT_NE(flags.error().As<types::InputErrors>(), nullptr);
}

// Runs the same two fields through combinations of sources. With --count 7, variable 5 and file
// value 3 the result is 7; without the option it is 5; without the variable too it is 3; with no
// source at all Count is empty.
TEST_F(BinderTest, PrecedenceOptionEnvFileDefault) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    const char* env;     // null: unset
    const char* config;  // null: no file
    std::optional<types::Int> count;
    std::optional<types::Int> step;
  };
  // Presence decides, not value: --count=0 beats a variable holding 5. An empty variable is the
  // exception and counts as unset, so the file value 3 is used. The last column is 0 from the tag
  // default unless the file names step-id, and key matching ignores case.
  const std::vector<Case> cases = {
      {"nothing: absent, step-id default 0", {}, nullptr, nullptr, std::nullopt, 0},
      {"file", {}, nullptr, R"({"SampleFlags": {"count": 3, "step-id": 4}})", 3, 4},
      {"env over file", {}, "5", R"({"SampleFlags": {"count": 3}})", 5, 0},
      {"empty env falls through to file", {}, "", R"({"SampleFlags": {"count": 3}})", 3, 0},
      {"option over env", {"--count", "7"}, "5", R"({"SampleFlags": {"count": 3}})", 7, 0},
      {"shorthand", {"-c", "8"}, nullptr, nullptr, 8, 0},
      {"option equal to zero still given", {"--count=0"}, "5", nullptr, 0, 0},
      {"dotted key", {}, nullptr, R"({"SampleFlags.count": 6})", 6, 0},
      {"key in other case", {}, nullptr, R"({"sampleflags": {"COUNT": 2, "Step-Id": 9}})", 2, 9},
      {"non-integer env is 0", {}, "abc", nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the previous case's file text and bindings. The command is built anew for the same
    // reason: an option once given would still count as given.
    ResetStore();
    cli::Command command("sample");
    SampleFlags bound;
    ASSERT_TRUE(AddStructFlags(command, bound).ok());
    if (c.env != nullptr) {
      setenv("ML_C2_COUNT", c.env, 1);
    } else {
      // Needed because the preceding case may have set the variable.
      unsetenv("ML_C2_COUNT");
    }
    // Here the text is read after binding, whereas tests using Config and Run bind again after
    // reading. Both orders have to give the same precedence.
    if (c.config != nullptr) {
      ASSERT_TRUE(Store().ReadConfigText(c.config, "json").ok());
    }
    std::vector<std::string> positional;
    bool help = false;
    ASSERT_TRUE(command.ParseFlags(c.args, &positional, &help).ok());
    SampleFlags flags;
    Status populated = PopulateFromConfig(flags, command);
    ASSERT_TRUE(populated.ok()) << populated.error().Message();
    EXPECT_EQ(flags.Count, c.count);
    EXPECT_EQ(flags.StepID, c.step);
  }
  unsetenv("ML_C2_COUNT");
}

// Covers fields without a tag default: they must come back empty, not as an empty list or a zero
// value. Auth, Monitor, Status and StepID are left out because their defaults fill them.
TEST_F(BinderTest, AbsentFieldsStayAbsent) {
  auto flags = Run({});
  ASSERT_TRUE(flags.ok()) << flags.error().Message();
  EXPECT_FALSE(flags->Name);
  EXPECT_FALSE(flags->Enabled);
  EXPECT_FALSE(flags->IDs);
  EXPECT_FALSE(flags->Words);
  EXPECT_FALSE(flags->TestType);
  EXPECT_FALSE(flags->Types);
  EXPECT_FALSE(flags->Headers);
  EXPECT_FALSE(flags->Start);
  EXPECT_FALSE(flags->Hidden);
}

// The separator depends on the source and the element type. In a variable, texts split at white
// space, so "a,b  c" gives two words, while integers split at commas. On the command line both
// split at commas, and a repeated option appends.
TEST_F(BinderTest, ListsFromEachSource) {
  setenv("ML_C2_WORDS", "a,b  c", 1);
  setenv("ML_C2_IDS", "1,2,3", 1);
  auto from_env = Run({});
  ASSERT_TRUE(from_env.ok());
  EXPECT_EQ(from_env->Words, (std::vector<std::string>{"a,b", "c"}));  // white space only
  EXPECT_EQ(from_env->IDs, (std::vector<types::Int>{1, 2, 3}));

  // Both variables are still set here, so this also shows that given options replace the
  // variable's list instead of adding to it.
  auto from_options = Run({"--words", "a,b", "--words", "c", "--ids", "4,5"});
  ASSERT_TRUE(from_options.ok());
  EXPECT_EQ(from_options->Words, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(from_options->IDs, (std::vector<types::Int>{4, 5}));
}

TEST_F(BinderTest, ListsFromFile) {
  unsetenv("ML_C2_WORDS");
  // File keys are the option names under the structure's kTypeName. Array elements are taken
  // whole, so "y z" stays one word although the same text in a variable would become two.
  Config(R"({"SampleFlags": {"words": ["x", "y z"], "ids": [7, 8], "enabled": true, "name": "n"}})");
  auto flags = Run({});
  ASSERT_TRUE(flags.ok());
  EXPECT_EQ(flags->Words, (std::vector<std::string>{"x", "y z"}));
  EXPECT_EQ(flags->IDs, (std::vector<types::Int>{7, 8}));
  EXPECT_EQ(flags->Enabled, true);
  EXPECT_EQ(flags->Name, "n");
}

// Integers are 64-bit machine words from every source. A number beyond 64
// bits is refused as an input error wherever it comes from; only text that is
// no number at all reads as 0.
TEST_F(BinderTest, IntegersAreMachineWordsFromEverySource) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    const char* env;     // ML_C2_COUNT; null: unset
    const char* config;  // JSON configuration text; null: none
    std::optional<types::Int> want;
    const char* error;  // part of the input error, or null
  };
  // 5000000000 does not fit in 32 bits, so it exposes any narrowing on the way.
  // 18446744073709551615 fits an unsigned 64-bit integer but not a signed one, and 1e19 lies above
  // the signed maximum of about 9.22e18; both must be refused, not wrapped or clamped. The text "
  // 5" counts as no number because of its blank, giving 0 without an error.
  const Case cases[] = {
      {"largest, option", {"--count", "9223372036854775807"}, nullptr, nullptr, INT64_MAX, nullptr},
      {"smallest, option", {"--count=-9223372036854775808"}, nullptr, nullptr, INT64_MIN, nullptr},
      {"largest, variable", {}, "9223372036854775807", nullptr, INT64_MAX, nullptr},
      {"smallest, variable", {}, "-9223372036854775808", nullptr, INT64_MIN, nullptr},
      {"beyond 32 bits, file", {}, nullptr, R"({"SampleFlags": {"count": 5000000000}})", 5000000000, nullptr},
      {"largest, file", {}, nullptr, R"({"SampleFlags": {"count": 9223372036854775807}})", INT64_MAX, nullptr},
      {"whole float text, variable", {}, "5000000000.0", nullptr, 5000000000, nullptr},
      {"not a number, variable", {}, " 5", nullptr, 0, nullptr},
      {"one past, variable",
       {},
       "9223372036854775808",
       nullptr,
       std::nullopt,
       "invalid value for flag SampleFlags.count: strconv.ParseInt: parsing \"9223372036854775808\": value out of "
       "range"},
      {"one below, variable", {}, "-9223372036854775809", nullptr, std::nullopt, "value out of range"},
      {"unsigned beyond, file",
       {},
       nullptr,
       R"({"SampleFlags": {"count": 18446744073709551615}})",
       std::nullopt,
       "parsing \"18446744073709551615\": value out of range"},
      {"digits beyond, file",
       {},
       nullptr,
       R"({"SampleFlags": {"count": 12345678901234567890123}})",
       std::nullopt,
       "parsing \"12345678901234567890123\": value out of range"},
      {"float beyond, file",
       {},
       nullptr,
       R"({"SampleFlags": {"count": 1e19}})",
       std::nullopt,
       "parsing \"1e+19\": value out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetStore();
    if (c.env != nullptr) {
      setenv("ML_C2_COUNT", c.env, 1);
    } else {
      unsetenv("ML_C2_COUNT");
    }
    if (c.config != nullptr) Config(c.config);
    auto flags = Run(c.args);
    // A null error marks a case that must succeed; for the others want is not looked at.
    if (c.error == nullptr) {
      ASSERT_TRUE(flags.ok()) << flags.error().Message();
      EXPECT_EQ(flags->Count, c.want);
      continue;
    }
    ExpectInputError(flags, c.error);
  }

  unsetenv("ML_C2_COUNT");
  // The last case left a count of 1e19 in the store. Without this reset the next Run would fail on
  // Count before the lists could be judged.
  ResetStore();
  setenv("ML_C2_IDS", "9223372036854775807,-9223372036854775808", 1);
  auto listed = Run({});
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(listed->IDs, (std::vector<types::Int>{INT64_MAX, INT64_MIN}));
  // The second element is 2 to the power 64, which would wrap to 0 if its high bits were dropped.
  // One bad element refuses the whole list, even though 1 is valid.
  setenv("ML_C2_IDS", "1,18446744073709551616", 1);
  auto beyond = Run({});
  ASSERT_FALSE(beyond.ok());
  EXPECT_NE(beyond.error().As<types::InputErrors>(), nullptr);
}

// A value that is no integer never becomes another ID: a list with such an
// element was sent empty, a fraction or a boolean in a file was cut to a
// whole number (5.5 named test 5, true named test 1), and a list in a
// variable is read as on the command line (010 named test 8 there).
TEST_F(BinderTest, IntegersThatAreNotWholeNumbersAreRefused) {
  struct Case {
    std::string name;
    const char* ids_env;  // ML_C2_IDS; null: unset
    const char* config;   // JSON configuration text; null: none
    std::optional<std::vector<types::Int>> want_ids;
    std::optional<types::Int> want_count;
    const char* error;  // part of the input error, or null
  };
  // Pieces are not trimmed, so "4, 5" fails on " 5" and "4,,5" on the empty piece. Digits are read
  // as decimal: "010" is 10, not 8, and "0x10" is refused. In a file a float with no fraction
  // passes, such as 7.0 or 1e3, and a lone 9 becomes a list of one. A word in a list is an error,
  // unlike a word in the single Count variable, which reads as 0.
  const Case cases[] = {
      {"list, whole numbers", "4,5", nullptr, std::vector<types::Int>{4, 5}, std::nullopt, nullptr},
      {"list, a word", "4,x", nullptr, std::nullopt, std::nullopt,
       "invalid value for flag SampleFlags.ids: strconv.ParseInt: parsing \"x\": invalid syntax"},
      {"list, a blank after the comma", "4, 5", nullptr, std::nullopt, std::nullopt, "parsing \" 5\": invalid syntax"},
      {"list, an empty piece", "4,,5", nullptr, std::nullopt, std::nullopt, "parsing \"\": invalid syntax"},
      {"list, a fraction", "4.5", nullptr, std::nullopt, std::nullopt, "parsing \"4.5\": invalid syntax"},
      {"list, leading zeros are decimal as on the command line", "010,007", nullptr, std::vector<types::Int>{10, 7},
       std::nullopt, nullptr},
      {"list, no hexadecimal as on the command line", "0x10", nullptr, std::nullopt, std::nullopt,
       "strconv.ParseInt: parsing \"0x10\": invalid syntax"},
      {"file list, whole float", nullptr, R"({"SampleFlags": {"ids": [7.0, 8]}})", std::vector<types::Int>{7, 8},
       std::nullopt, nullptr},
      {"file list, a fraction", nullptr, R"({"SampleFlags": {"ids": [7, 1.5]}})", std::nullopt, std::nullopt,
       "parsing \"1.5\": invalid syntax"},
      {"file list, a text", nullptr, R"({"SampleFlags": {"ids": [7, " 4"]}})", std::nullopt, std::nullopt,
       "parsing \" 4\": invalid syntax"},
      {"file list, a boolean", nullptr, R"({"SampleFlags": {"ids": [true]}})", std::nullopt, std::nullopt,
       "parsing \"true\": invalid syntax"},
      {"file list, one number", nullptr, R"({"SampleFlags": {"ids": 9}})", std::vector<types::Int>{9}, std::nullopt,
       nullptr},
      {"file count, a fraction", nullptr, R"({"SampleFlags": {"count": 5.5}})", std::nullopt, std::nullopt,
       "invalid value for flag SampleFlags.count: strconv.ParseInt: parsing \"5.5\": invalid syntax"},
      {"file count, a boolean", nullptr, R"({"SampleFlags": {"count": true}})", std::nullopt, std::nullopt,
       "parsing \"true\": invalid syntax"},
      {"file count, whole float", nullptr, R"({"SampleFlags": {"count": 1e3}})", std::nullopt, 1000, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetStore();
    // The count cases take their value from the file, and a set variable would win over it.
    unsetenv("ML_C2_COUNT");
    if (c.ids_env != nullptr) {
      setenv("ML_C2_IDS", c.ids_env, 1);
    } else {
      unsetenv("ML_C2_IDS");
    }
    if (c.config != nullptr) Config(c.config);
    auto flags = Run({});
    if (c.error == nullptr) {
      ASSERT_TRUE(flags.ok()) << flags.error().Message();
      EXPECT_EQ(flags->IDs, c.want_ids);
      EXPECT_EQ(flags->Count, c.want_count);
      continue;
    }
    ExpectInputError(flags, c.error);
  }
  unsetenv("ML_C2_IDS");
}

// The default shown in help and the value given to the field can differ: auth shows an empty
// default, yet an unset Auth is populated with the None member from its tag.
TEST_F(BinderTest, UnknownAndNoneDefaults) {
  // No default in help for Unknown/None/non-member initial values; Status shows its tag default.
  EXPECT_EQ(command_->LookupFlag("auth")->default_text, "");
  EXPECT_EQ(command_->LookupFlag("monitor")->default_text, "");
  EXPECT_EQ(command_->LookupFlag("test-type")->default_text, "");
  EXPECT_EQ(command_->LookupFlag("status")->default_text, "Inactive");

  // ...but the store keeps the tag text, so the field gets that member.
  auto flags = Run({});
  ASSERT_TRUE(flags.ok());
  EXPECT_EQ(flags->Auth, enums::AuthenticationType(enums::AuthenticationType::kNone));
  EXPECT_EQ(flags->Monitor, enums::MonitorType(enums::MonitorType::kUnknown));
  EXPECT_EQ(flags->Status, enums::StatusType(enums::StatusType::kInactive));
}

// A typed "none" leaves the field empty, while the tag default "None" yields the None member. The
// given option still blocks the variable, so Basic is not picked up as a fallback.
TEST_F(BinderTest, UnknownLikeValueOnCommandLineCountsAsNotGiven) {
  setenv("ML_C2_AUTH", "Basic", 1);
  setenv("ML_C2_MONITOR", "Chrome", 1);
  // Member names match regardless of case: "none" and "api" are accepted for None and API.
  auto flags = Run({"--auth", "none", "--monitor", "Unknown", "--test-type", "api"});
  ASSERT_TRUE(flags.ok()) << flags.error().Message();
  EXPECT_FALSE(flags->Auth);  // given, so the variable is not consulted
  EXPECT_FALSE(flags->Monitor);
  EXPECT_EQ(flags->TestType, enums::TestType(enums::TestType::kAPI));

  // The variables are unchanged, but this Run has a new command with no options given, so they now
  // supply the values and win over the tag defaults.
  auto from_env = Run({});
  ASSERT_TRUE(from_env.ok());
  EXPECT_EQ(from_env->Auth, enums::AuthenticationType(enums::AuthenticationType::kBasic));
  EXPECT_EQ(from_env->Monitor, enums::MonitorType(enums::MonitorType::kChrome));
}

// A bad name in a variable is reported with the full key, SampleFlags.test-type, and the list of
// valid names. A single value is not trimmed, so " Playwright" with its leading blank is refused,
// although pieces of an enum list are trimmed.
TEST_F(BinderTest, EnumErrorsAndEmptyValues) {
  setenv("ML_C2_TEST_TYPE", "bogus", 1);
  auto bad = Run({});
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Message(),
            "invalid value \"bogus\" for flag SampleFlags.test-type: bogus is not a valid TestType, try [Unknown, API, "
            "Playwright]");
  // The error must still be recognised as the fixed TestType error after the flag name has been
  // added to its message.
  EXPECT_TRUE(enums::IsFixedError(bad.error(), enums::ErrTestTypeInvalid()));

  // An empty variable counts as unset, so it leaves the field empty instead of failing as a bad
  // name.
  setenv("ML_C2_TEST_TYPE", "", 1);
  auto empty = Run({});
  ASSERT_TRUE(empty.ok());
  EXPECT_FALSE(empty->TestType);

  // A bad name on the command line fails in the parser itself.
  EXPECT_FALSE(Run({"--test-type", " Playwright"}).ok());
}

TEST_F(BinderTest, EnumListSplitting) {
  struct Case {
    std::vector<std::string> args;
    const char* env;
    std::optional<std::vector<types::Int>> want;
    std::string error;
  };
  // The numbers are the enum values: 9 for API, 25 for Playwright. The option text " api ,
  // ,Playwright," is split at commas, trimmed and stripped of blank pieces, giving {9, 25}. When
  // no piece remains, as with " , ,", the field is empty, not an empty list. A variable may
  // separate names with commas or with white space.
  const std::vector<Case> cases = {
      {{"--types", " api , ,Playwright,"}, nullptr, std::vector<types::Int>{9, 25}, ""},
      {{"--types", "api", "--types", "playwright"}, nullptr, std::vector<types::Int>{9, 25}, ""},
      {{}, "api,PLAYWRIGHT", std::vector<types::Int>{9, 25}, ""},
      {{}, "api  playwright", std::vector<types::Int>{9, 25}, ""},
      {{"--types", " , ,"}, nullptr, std::nullopt, ""},
      {{}, nullptr, std::nullopt, ""},
      {{"--types", "api,web"},
       nullptr,
       std::nullopt,
       "invalid value \"web\": web is not a valid TestType, try [Unknown, API, Playwright]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env ? c.env : "options");
    ResetStore();
    cli::Command command("sample");
    SampleFlags bound;
    ASSERT_TRUE(AddStructFlags(command, bound).ok());
    if (c.env) {
      setenv("ML_C2_TYPES", c.env, 1);
    } else {
      unsetenv("ML_C2_TYPES");
    }
    std::vector<std::string> positional;
    bool help = false;
    // Parsing succeeds even for "api,web": a list option keeps its text and the bad name shows up
    // when the structure is populated, unlike the single TestType option, which the parser
    // refuses.
    ASSERT_TRUE(command.ParseFlags(c.args, &positional, &help).ok());
    SampleFlags flags;
    Status populated = PopulateFromConfig(flags, command);
    if (!c.error.empty()) {
      ASSERT_FALSE(populated.ok());
      EXPECT_EQ(populated.error().Message(), c.error);
      continue;
    }
    ASSERT_TRUE(populated.ok()) << populated.error().Message();
    // Stays empty unless Types is set, so the comparison tells a missing list from one with no
    // elements.
    std::optional<std::vector<types::Int>> got;
    if (flags.Types) {
      got.emplace();
      for (const auto& t : *flags.Types) got->push_back(t.Get());
    }
    EXPECT_EQ(got, c.want);
  }
}

TEST_F(BinderTest, HeadersComeFromTheCommandLineOnly) {
  // Both the variable and the file offer a header, and both must be ignored although the field
  // carries an env tag.
  setenv("ML_C2_HEADER", "X-Env=blue", 1);
  Config(R"({"SampleFlags": {"custom-header": "X-Env=red"}})");
  auto none = Run({});
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->Headers);

  // A repeated key keeps its last value, so green replaces blue, and the long name and -H feed the
  // same map. The comma in "a,b" belongs to the value and does not start another header. Accept
  // was given last but is listed first in the text form.
  auto given = Run({"--custom-header", "X-Env=blue", "-H", "X-Env=green", "-H", "Accept=a,b"});
  ASSERT_TRUE(given.ok()) << given.error().Message();
  ASSERT_TRUE(given->Headers);
  EXPECT_EQ(given->Headers->String(), "Accept=a,b,X-Env=green");

  auto bad = Run({"--custom-header", "=b"});
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().Message().find("header key cannot be empty"), std::string::npos);
}

// A type tag sets the argument name: test-type reports "string" while auth, which has no such tag,
// reports the name of its own type.
TEST_F(BinderTest, TypeTagReplacesArgumentName) {
  EXPECT_EQ(command_->LookupFlag("custom-header")->value->Type(), "key=value");
  EXPECT_EQ(command_->LookupFlag("custom-header")->default_text, "[]");
  EXPECT_EQ(command_->LookupFlag("test-type")->value->Type(), "string");
  EXPECT_EQ(command_->LookupFlag("auth")->value->Type(), "AuthenticationType");
  EXPECT_EQ(command_->LookupFlag("count")->value->Type(), "int");
  EXPECT_EQ(command_->LookupFlag("hidden"), nullptr);
}

// The offset is converted to UTC, so 10:00 at +02:00 becomes 08:00Z. A date without a time is not
// valid RFC 3339 and is refused.
TEST_F(BinderTest, TimeOptionNormalised) {
  auto flags = Run({"--start", "2025-03-01T10:00:00+02:00"});
  ASSERT_TRUE(flags.ok()) << flags.error().Message();
  ASSERT_TRUE(flags->Start);
  EXPECT_EQ(flags->Start->String(), "2025-03-01T08:00:00Z");
  auto bad = Run({"--start", "2025-03-01"});
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().Message().find("parsing time \"2025-03-01\" as RFC3339: invalid format"), std::string::npos);
}

TEST(FlagConfigTest, ParsesTags) {
  struct Case {
    std::string flag;
    std::string name;
    std::string shorthand;
  };
  // Parts are split at commas and trimmed. A shorthand counts only when it is a single character,
  // so "ab" is dropped without an error, and parts after the second are ignored. An empty tag
  // gives an empty name, which marks a field without an option.
  const std::vector<Case> cases = {
      {"test-ids,i", "test-ids", "i"},
      {"test-ids, i ", "test-ids", "i"},
      {"test-ids,ab", "test-ids", ""},
      {"test-ids", "test-ids", ""},
      {"a,b,c", "a", "b"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    // The remaining tags must arrive unchanged whatever the flag text holds.
    FlagConfig config =
        ParseFlagConfig(FieldTags{.flag = c.flag, .usage = "u", .env = "E", .default_value = "d", .type = "t"});
    EXPECT_EQ(config.name, c.name) << c.flag;
    EXPECT_EQ(config.shorthand, c.shorthand) << c.flag;
    EXPECT_EQ(config.usage, "u");
    EXPECT_EQ(config.envVar, "E");
    EXPECT_EQ(config.defaultVal, "d");
    EXPECT_EQ(config.typ, "t");
  }
}

// A text-parsable type no other test uses, to watch the registry.
struct Colour {
  int value = 0;
  std::string String() const { return value == 0 ? "None" : "Red"; }
  // Accepts exactly "red" and leaves value alone on an error, so a refused text does not alter the
  // colour.
  Status Set(std::string_view text) {
    if (text != "red") return Error::New("not a colour");
    value = 1;
    return Status::Ok();
  }
  std::string Type() const { return "Colour"; }
};

// Has no kTypeName of its own, so its fields take their configuration keys from the structure that
// contains it.
struct Embedded {
  std::optional<std::string> Inner;
  template <class Visitor>
  void VisitFields(Visitor&& visit) {
    visit(FieldTags{.name = "Inner", .flag = "inner", .env = "ML_C2_INNER"}, Inner);
  }
};

// Combines a field with no flag tag, a nested structure held by value and an optional nested
// structure, which the binder has to treat differently.
struct OuterFlags {
  static constexpr const char* kTypeName = "OuterFlags";
  std::optional<Colour> Untagged;
  Embedded ByValue;
  std::optional<Embedded> Absent;
  template <class Visitor>
  void VisitFields(Visitor&& visit) {
    visit(FieldTags{.name = "Untagged"}, Untagged);
    visit(FieldTags{.name = "ByValue"}, ByValue);
    visit(FieldTags{.name = "Absent"}, Absent);
  }
};

TEST(BinderRegistryTest, UntaggedFieldTypeIsRegisteredAndEmbeddedFieldsUseOuterName) {
  ResetStore();
  // Confirms that Colour is not yet in the shared registry, so its presence after binding can be
  // credited to AddStructFlags.
  EXPECT_FALSE(Handlers().Has(typeid(std::optional<Colour>)));
  cli::Command command("outer");
  OuterFlags bound;
  ASSERT_TRUE(AddStructFlags(command, bound).ok());
  EXPECT_TRUE(Handlers().Has(typeid(std::optional<Colour>)));
  ASSERT_NE(command.LookupFlag("inner"), nullptr);

  // The key is OuterFlags.inner: neither the nested type nor the field name ByValue appears in it.
  ASSERT_TRUE(Store().ReadConfigText(R"({"OuterFlags": {"inner": "from file"}})", "json").ok());
  OuterFlags flags;
  ASSERT_TRUE(PopulateFromConfig(flags, command).ok());
  EXPECT_EQ(flags.ByValue.Inner, "from file");
  EXPECT_FALSE(flags.Absent);  // read on a temporary, not created
  EXPECT_FALSE(flags.Untagged);
  ResetStore();
}

// Order matters because Types() is checked by position, with integers first and the header map
// sixth. Registering a type a second time must keep the existing handler, which the equal pointers
// show.
TEST(BinderRegistryTest, BuiltinEntriesComeFirstAndAreNotReplaced) {
  const auto& types = Handlers().Types();
  // Guards the access to types[5] below. The local variable does not hide the namespace in
  // types::Int, because name lookup before :: passes over variables.
  ASSERT_GE(types.size(), 6u);
  EXPECT_EQ(types[0], std::type_index(typeid(std::optional<types::Int>)));
  EXPECT_EQ(types[5], std::type_index(typeid(std::optional<types::CustomHeaderMap>)));
  const TypeHandler* before = Handlers().Lookup(typeid(std::optional<types::CustomHeaderMap>));
  RegisterFieldTypeHandler<std::optional<types::CustomHeaderMap>>();
  EXPECT_EQ(Handlers().Lookup(typeid(std::optional<types::CustomHeaderMap>)), before);
}

// Puts an unsupported double between two supported fields to show where registration stops: First
// is registered, Last is not.
struct BadFlags {
  static constexpr const char* kTypeName = "BadFlags";
  std::optional<types::Int> First;
  std::optional<double> Ratio;
  std::optional<types::Int> Last;
  template <class Visitor>
  void VisitFields(Visitor&& visit) {
    visit(FieldTags{.name = "First", .flag = "first"}, First);
    visit(FieldTags{.name = "Ratio", .flag = "ratio"}, Ratio);
    visit(FieldTags{.name = "Last", .flag = "last"}, Last);
  }
};

// The flag text ",v" has a shorthand but an empty long name, which is refused, unlike a field with
// no flag tag, which is passed over.
struct NoNameFlags {
  static constexpr const char* kTypeName = "NoNameFlags";
  std::optional<std::string> Value;
  template <class Visitor>
  void VisitFields(Visitor&& visit) {
    visit(FieldTags{.name = "Value", .flag = ",v", .type = "string"}, Value);
  }
};

TEST(BinderErrorsTest, RegistrationErrors) {
  ResetStore();
  cli::Command command("bad");
  BadFlags bad;
  Status status = AddStructFlags(command, bad);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().Message(), "failed to add flag ratio: unsupported field type std::optional<double>");
  EXPECT_NE(command.LookupFlag("first"), nullptr);  // registered before the failure
  EXPECT_EQ(command.LookupFlag("last"), nullptr);

  cli::Command other("noname");
  NoNameFlags no_name;
  Status missing = AddStructFlags(other, no_name);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Message(), "no flag name for field Value");

  // Binding something that is not a structure, or a null pointer to one, succeeds and does
  // nothing. Populating through a null pointer is an error, since there is nowhere to put the
  // values.
  int not_a_struct = 0;
  EXPECT_TRUE(AddStructFlags(command, not_a_struct).ok());
  SampleFlags* null_flags = nullptr;
  EXPECT_TRUE(AddStructFlags(command, null_flags).ok());
  Status null_populate = PopulateFromConfig(null_flags, command);
  ASSERT_FALSE(null_populate.ok());
  EXPECT_EQ(null_populate.error().Message(), "flagStruct must be a pointer to a struct");
  ResetStore();
}

// A structure whose options were never bound gets its tag defaults applied directly.
template <class T>
struct DefaultOnly {
  static constexpr const char* kTypeName = "DefaultOnly";
  std::optional<T> Field{};
  // The tag default is a member so that each object can carry its own. It is a view and owns
  // nothing, so the text must outlive the populate call; string literals do.
  std::string_view default_text{};
  template <class Visitor>
  void VisitFields(Visitor&& visit) {
    visit(FieldTags{.name = "Field", .flag = "field", .default_value = default_text}, Field);
  }
};

// Leaves out AddStructFlags on purpose, so no default for Field has been put in the store and
// PopulateFromConfig must convert the tag text itself.
template <class T>
Status PopulateUnbound(DefaultOnly<T>& flags) {
  cli::Command command("unbound");
  return PopulateFromConfig(flags, command);
}

TEST(BinderDefaultsTest, DefaultsOfUnboundStructures) {
  ResetStore();
  DefaultOnly<types::Int> good_int{.default_text = "12"};
  ASSERT_TRUE(PopulateUnbound(good_int).ok());
  EXPECT_EQ(good_int.Field, 12);

  // The whole text must be a number: "12x" is an error, not 12, and not the 0 that a malformed
  // Count variable would give.
  DefaultOnly<types::Int> bad_int{.default_text = "12x"};
  EXPECT_EQ(PopulateUnbound(bad_int).error().Message(), "invalid int default \"12x\"");

  // "1" is accepted as true, whereas "yes" is not a boolean text here.
  DefaultOnly<bool> yes{.default_text = "1"};
  ASSERT_TRUE(PopulateUnbound(yes).ok());
  EXPECT_EQ(yes.Field, true);
  DefaultOnly<bool> bad_bool{.default_text = "yes"};
  EXPECT_EQ(PopulateUnbound(bad_bool).error().Message(), "invalid bool default \"yes\"");

  // Lists of integers and of texts, and the header map, refuse a default even when its text is
  // well formed.
  DefaultOnly<std::vector<types::Int>> ints{.default_text = "1,2"};
  EXPECT_EQ(PopulateUnbound(ints).error().Message(), "defaults for []int not supported (got \"1,2\")");
  DefaultOnly<std::vector<std::string>> texts{.default_text = "a"};
  EXPECT_EQ(PopulateUnbound(texts).error().Message(), "defaults for []string not supported (got \"a\")");

  DefaultOnly<types::CustomHeaderMap> headers{.default_text = "a=b"};
  EXPECT_EQ(PopulateUnbound(headers).error().Message(), "defaults for CustomHeaderMap not supported");

  DefaultOnly<enums::TestType> type{.default_text = "playwright"};
  ASSERT_TRUE(PopulateUnbound(type).ok());
  // 25 is Playwright, so the lower-case default was matched without regard to case.
  EXPECT_EQ(type.Field, enums::TestType(25));
  DefaultOnly<enums::TestType> bad_type{.default_text = "web"};
  EXPECT_EQ(PopulateUnbound(bad_type).error().Message(),
            "invalid default value \"web\": web is not a valid TestType, try [Unknown, API, Playwright]");

  // Enum lists do accept a default, split like the option text: the blank piece between the commas
  // is dropped, leaving two members.
  DefaultOnly<std::vector<enums::TestType>> types{.default_text = "api, ,playwright"};
  ASSERT_TRUE(PopulateUnbound(types).ok());
  ASSERT_TRUE(types.Field);
  EXPECT_EQ(types.Field->size(), 2u);
  ResetStore();
}

}  // namespace
}  // namespace ml::flags
