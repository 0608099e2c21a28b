/*
 * Tests the search for file keys that no binding reads, and the guess at which bound key was
 * meant. Config text goes into a store with a fixed set of bindings, UnknownFileKeys reports the
 * stray keys, and NearestKey picks a suggestion by how few slips separate two names. An empty
 * suggestion means nothing was close enough.
 */
#include "internal/flags/unknown_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ml::flags {
namespace {

// A store bound like the program's: global keys with variables, option keys
// named after their option set, one key with a variable only.
ConfigStore BoundStore() {
  ConfigStore store;
  const std::vector<std::pair<std::string, std::string>> bindings = {
      {"api-token", "MARROWLAKE_API_TOKEN"},
      {"verbose", "MARROWLAKE_VERBOSE"},
      {"api-url", "MARROWLAKE_API_URL"},
      {"TestRunFlags.wait", "MARROWLAKE_WAIT"},
      {"TestRunFlags.wait-timeout", "MARROWLAKE_WAIT_TIMEOUT"},
      {"TestRunFlags.test-id", "MARROWLAKE_TEST_ID"},
      {"TestGetResultsFlags.wait", "MARROWLAKE_WAIT"},
      {"TestGetFlags.test-ids", "MARROWLAKE_TEST_IDS"},
  };
  // EXPECT is used because a function that returns a value cannot hold a fatal ASSERT.
  for (const auto& [key, env] : bindings) EXPECT_TRUE(store.BindEnv(key, env).ok());
  return store;
}

struct Case {
  std::string name;
  std::string type;
  std::string text;
  // Keys are reported in lower case, suggestions in the spelling used when binding; the order
  // counts too.
  std::vector<UnknownKey> want;
};

TEST(UnknownFileKeys, NamesEachUnreadKeyWithTheKeyMeant) {
  const std::vector<Case> cases = {
      {"known keys in any case and form",
       "yaml",
       "API-Token: t\nverbose: 1\nTestRunFlags: {WAIT: true}\ntestrunflags.wait-timeout: 5m\napi-url: x\n",
       {}},
      {"an empty section is no key", "yaml", "TestRunFlags:\n", {}},
      {"swapped letters in a section",
       "yaml",
       "TestRunFlags: {wiat: true}\n",
       {{"testrunflags.wiat", "TestRunFlags.wait"}}},
      {"a letter missing at the top", "json", R"({"verbos": 1})", {{"verbos", "verbose"}}},
      {"a dash missing",
       "toml",
       "[TestRunFlags]\nwaittimeout = \"5m\"\n",
       {{"testrunflags.waittimeout", "TestRunFlags.wait-timeout"}}},
      {"an option without its section", "env", "test-id=5\n", {{"test-id", "TestRunFlags.test-id"}}},
      {"an environment variable's name", "env", "MARROWLAKE_API_TOKEN=t\n", {{"marrowlake_api_token", "api-token"}}},
      {"nothing near", "json", R"({"colour": "red", "x": 1})", {{"colour", ""}, {"x", ""}}},
      {"a value where a section belongs",
       "yaml",
       "TestRunFlags: {wait: {now: true}}\n",
       {{"testrunflags.wait.now", ""}}},
  };
  for (const Case& c : cases) {
    // A new store for each case, so keys read from one text cannot show up as strays in the next.
    ConfigStore store = BoundStore();
    ASSERT_TRUE(store.ReadConfigText(c.text, c.type).ok()) << c.name;
    std::vector<UnknownKey> got = UnknownFileKeys(store);
    // Fatal, because the loop below indexes both lists by the size of got.
    ASSERT_EQ(got.size(), c.want.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].key, c.want[i].key) << c.name;
      EXPECT_EQ(got[i].suggestion, c.want[i].suggestion) << c.name;
    }
  }
}

TEST(NearestKey, ShortNamesAllowFewerSlips) {
  const std::vector<KeyBinding> known = BoundStore().Bindings();
  // verbse lacks one letter of verbose and vrbse two, which is still accepted; vbs lacks four, too
  // many for a name of three letters.
  EXPECT_EQ(NearestKey("verbse", known), "verbose");
  EXPECT_EQ(NearestKey("vrbse", known), "verbose");
  EXPECT_EQ(NearestKey("vbs", known), "");
  // Far longer than any known key: no suggestion, and no time spent on it.
  EXPECT_EQ(NearestKey(std::string(1 << 20, 'v'), known), "");
}

}  // namespace
}  // namespace ml::flags
