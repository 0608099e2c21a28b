/*
 * Checks how ConfigStore picks a value when several sources offer one, and how it converts that
 * value to the type asked for. The fixture adds flags to a command, the tests bind them to the
 * store, and parsing arguments afterwards changes what the store reads. One environment variable,
 * ML_C2_STORE, stands for the environment throughout.
 */
#include "internal/flags/store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "internal/cli/command.h"
#include "internal/cli/values.h"
#include "internal/enums/formatter_type.h"

namespace ml::flags {
namespace {

class StoreTest : public ::testing::Test {
 protected:
  // The environment belongs to the whole process, so the variable is cleared before and after each
  // test; a value left behind would outrank files and defaults in the next one.
  void SetUp() override { unsetenv("ML_C2_STORE"); }
  void TearDown() override { unsetenv("ML_C2_STORE"); }

  // Adds the flag to the command that Give parses for, so the returned pointer, once bound, shows
  // the store what was given.
  cli::Flag* AddFlag(const std::string& name, std::shared_ptr<cli::OptionValue> value) {
    cli::Flag flag;
    flag.name = name;
    flag.value = std::move(value);
    return command_.LocalFlags().Add(std::move(flag));
  }
  // A failed ASSERT here marks the test as failed but leaves only this helper; the calling test
  // goes on.
  void Give(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    bool help = false;
    Status parsed = command_.ParseFlags(args, &positional, &help);
    ASSERT_TRUE(parsed.ok()) << parsed.error().Message();
  }

  ConfigStore store_;
  cli::Command command_{"store"};
};

TEST_F(StoreTest, ParserDefaultIsReadButNeverCountsAsSet) {
  ASSERT_TRUE(store_.BindFlag("env", AddFlag("env", std::make_shared<cli::StringValue>("prod"))).ok());
  ASSERT_TRUE(store_
                  .BindFlag("output-fields", AddFlag("output-fields", std::make_shared<cli::StringSliceValue>(
                                                                          std::vector<std::string>{"."})))
                  .ok());
  EXPECT_FALSE(store_.IsSet("env"));
  EXPECT_EQ(store_.GetString("env"), "prod");
  EXPECT_EQ(store_.GetStringSlice("output-fields"), std::vector<std::string>{"."});
  EXPECT_FALSE(store_.IsSet("never-bound"));
  EXPECT_EQ(store_.GetString("never-bound"), "");
  EXPECT_EQ(store_.GetInt("never-bound"), 0);
}

// Sources are added from weakest to strongest and none is taken away, so each step shows one
// overriding those before it: parser default, SetDefault, file, environment, given option, Set.
TEST_F(StoreTest, PrecedenceAndEmptyEnvironment) {
  ASSERT_TRUE(store_.BindFlag("Key", AddFlag("key", std::make_shared<cli::StringValue>("parser"))).ok());
  ASSERT_TRUE(store_.BindEnv("KEY", "ML_C2_STORE").ok());
  store_.SetDefault("key", "default");
  EXPECT_EQ(store_.GetString("key"), "default");
  ASSERT_TRUE(store_.ReadConfigText("key = \"file\"", "toml").ok());
  EXPECT_EQ(store_.GetString("key"), "file");
  // A variable that is set but empty counts as absent, so the file's value still shows.
  setenv("ML_C2_STORE", "", 1);
  EXPECT_EQ(store_.GetString("key"), "file");
  setenv("ML_C2_STORE", "env", 1);
  EXPECT_EQ(store_.GetString("kEy"), "env");
  Give({"--key", "option"});
  EXPECT_EQ(store_.GetString("key"), "option");
  store_.Set("key", ConfigValue::String("explicit"));
  EXPECT_EQ(store_.GetString("key"), "explicit");
}

TEST_F(StoreTest, OptionValuesConvertByKind) {
  ASSERT_TRUE(store_.BindFlag("n", AddFlag("n", std::make_shared<cli::IntValue>())).ok());
  ASSERT_TRUE(store_.BindFlag("b", AddFlag("b", std::make_shared<cli::BoolValue>())).ok());
  ASSERT_TRUE(store_.BindFlag("ints", AddFlag("ints", std::make_shared<cli::IntSliceValue>())).ok());
  ASSERT_TRUE(store_.BindFlag("texts", AddFlag("texts", std::make_shared<cli::StringSliceValue>())).ok());
  // Lets --b stand without a value; in the arguments below, the next option follows it at once.
  command_.LocalFlags().Lookup("b")->no_opt_default = "true";
  // Giving --ints twice adds to the list: "1,2" and then "3" read as 1, 2, 3.
  Give({"--n", "42", "--b", "--ints", "1,2", "--ints", "3", "--texts", "a,b"});
  EXPECT_EQ(store_.GetInt("n"), 42);
  EXPECT_EQ(store_.GetString("n"), "42");
  EXPECT_TRUE(store_.GetBool("b"));
  EXPECT_EQ(store_.GetIntSlice("ints"), (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(store_.GetStringSlice("texts"), (std::vector<std::string>{"a", "b"}));
}

TEST_F(StoreTest, TextConversions) {
  struct Case {
    std::string text;
    int64_t as_int;
    bool as_bool;
    std::vector<std::string> as_list;
    std::vector<int64_t> as_ints;
  };
  // Text lists split at white space only, integer lists at commas, so "1,2,3" is one text but
  // three integers. One bad part empties the whole integer list: "1,x" gives none, not 1. A single
  // integer is read more freely: "0x10" is 16 and "5.0" is 5, though neither gives an integer
  // list.
  const std::vector<Case> cases = {
      {"3", 3, false, {"3"}, {3}},
      {"abc", 0, false, {"abc"}, {}},
      {"0x10", 16, false, {"0x10"}, {}},
      {"5.0", 5, false, {"5.0"}, {}},
      {"true", 0, true, {"true"}, {}},
      {"1,2,3", 0, false, {"1,2,3"}, {1, 2, 3}},
      {" a  b\tc ", 0, false, {"a", "b", "c"}, {}},
      {"1,x", 0, false, {"1,x"}, {}},
  };
  ASSERT_TRUE(store_.BindEnv("v", "ML_C2_STORE").ok());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The variable is bound once and changed for each row, so the store must look it up at each
    // read.
    setenv("ML_C2_STORE", c.text.c_str(), 1);
    EXPECT_TRUE(store_.IsSet("v"));
    EXPECT_EQ(store_.GetInt("v"), c.as_int);
    EXPECT_EQ(store_.GetBool("v"), c.as_bool);
    EXPECT_EQ(store_.GetStringSlice("v"), c.as_list);
    EXPECT_EQ(store_.GetIntSlice("v"), c.as_ints);
  }
}

TEST_F(StoreTest, DefaultsOfValueTypesAreTheirText) {
  store_.SetDefault("output-format", enums::FormatterType(enums::FormatterType::kTable));
  EXPECT_EQ(store_.GetString("output-format"), "Table");
  // A default given through SetDefault counts as set, unlike a flag's own default.
  EXPECT_TRUE(store_.IsSet("output-format"));
}

TEST_F(StoreTest, BindErrors) {
  // A null flag comes back as an error that names the key.
  EXPECT_EQ(store_.BindFlag("missing", nullptr).error().Message(), "flag for \"missing\" is nil");
  EXPECT_FALSE(store_.BindEnv("", "X").ok());
}

}  // namespace
}  // namespace ml::flags
