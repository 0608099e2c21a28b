/*
 * Checks how configuration text in JSON, YAML, TOML and dotenv form becomes keyed values, and with
 * which message unusable texts and paths are refused. Tests that need the disk write files into a
 * temporary directory and read them through a ConfigStore; the others hand text and a type name to
 * ParseConfigText and look into the flat map it returns. Keys in that map are lower case, with
 * section and key joined by a dot, so lookups with `at` must use that spelling, while the store's
 * getters take another letter case too. Tables of cases drive most tests, and SCOPED_TRACE names
 * the row that failed.
 */
#include "internal/flags/config_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "internal/flags/config_budget.h"
#include "internal/flags/store.h"

namespace ml::flags {
namespace {

// The same settings in each format; every one must read the same way.
struct FormatCase {
  // Becomes the suffix of the file name, which is the only hint the store gets about the format.
  std::string extension;
  std::string text;
};

// The rows differ on purpose in spelling: the yml row changes the letter case of a section and a
// key, and the env row has `export`, quotes, blanks after a value and a trailing comment. Env
// values are plain text, so their lists come from splitting: "data.name completed" at the blank
// for texts, "1,2" at the comma for integers. In TOML the quoted dotted key must stand before the
// [TestRunFlags] header, or it would belong to that table.
const std::vector<FormatCase> kEquivalentFiles = {
    {"json", R"({
  "api-token": "secret",
  "verbose": 2,
  "output-fields": ["data.name", "completed"],
  "TestRunFlags": {"test-id": 5, "test-type": "API", "node-ids": [1, 2]},
  "TestGetFlags.test-ids": ["7"]
})"},
    {"yaml", R"(api-token: secret
verbose: 2
output-fields:
  - data.name
  - completed
TestRunFlags:
  test-id: 5
  test-type: API
  node-ids: [1, 2]
TestGetFlags.test-ids: ["7"]
)"},
    {"yml", R"(api-token: "secret"
verbose: 2
output-fields: [data.name, completed]
testrunflags: {TEST-ID: 5, test-type: API, node-ids: [1, 2]}
TestGetFlags.test-ids: ["7"]
)"},
    {"toml", R"(api-token = "secret"
verbose = 2
output-fields = ["data.name", "completed"]
"TestGetFlags.test-ids" = ["7"]

[TestRunFlags]
test-id = 5
test-type = "API"
node-ids = [1, 2]
)"},
    {"env", R"(# comment
API-TOKEN=secret
export verbose=2
output-fields="data.name completed"
TestRunFlags.test-id = 5
TestRunFlags.test-type='API'  
TestRunFlags.node-ids=1,2
TestGetFlags.test-ids=7 # trailing comment
)"},
};

// Gives each test a directory of its own. Whatever a test creates there must be listed in
// written_, because the directory can be removed only once it is empty.
class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/ml_c2_config_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // std::remove also takes away an empty directory, and of a symbolic link only the link itself.
    // This loop must come before rmdir, which fails on a directory that still has entries.
    for (const auto& path : written_) std::remove(path.c_str());
    rmdir(dir_.c_str());
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = dir_ + "/" + name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file, so a reader that opens the returned path finds the whole text.
    std::ofstream(path) << text;
    written_.push_back(path);
    return path;
  }

  std::string dir_;
  std::vector<std::string> written_;
};

TEST_F(ConfigFileTest, FormatsReadAlike) {
  for (const auto& c : kEquivalentFiles) {
    SCOPED_TRACE(c.extension);
    // A fresh store for each format, so that a value one reader misses cannot be supplied by the
    // file before it.
    ConfigStore store;
    store.SetConfigFile(Write("conf." + c.extension, c.text));
    Status read = store.ReadInConfig();
    ASSERT_TRUE(read.ok()) << read.error().Message();
    EXPECT_EQ(store.GetString("api-token"), "secret");
    EXPECT_EQ(store.GetInt("verbose"), 2);
    EXPECT_EQ(store.GetStringSlice("output-fields"), (std::vector<std::string>{"data.name", "completed"}));
    EXPECT_EQ(store.GetInt("TestRunFlags.test-id"), 5);
    EXPECT_EQ(store.GetString("testrunflags.TEST-TYPE"), "API");
    EXPECT_EQ(store.GetIntSlice("TestRunFlags.node-ids"), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(store.GetStringSlice("TestGetFlags.test-ids"), std::vector<std::string>{"7"});
    // The section exists in each file but lacks this key, so a known section must not make its
    // other keys count as set.
    EXPECT_FALSE(store.IsSet("TestRunFlags.step-id"));
  }
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Nine levels of aliases, each naming the one before ten times: 10^9 values
// once expanded, from a file of a few hundred bytes.
const std::string kYamlLaughs = [] {
  std::string text = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
  for (char c = 'b'; c <= 'i'; ++c) {
    // `c - 1` is an int; the cast makes it a letter again, so that the line for 'b' refers to *a.
    const std::string alias = std::string("*") + static_cast<char>(c - 1);
    // Nine aliases followed by a comma and one without make ten: for 'b' the line reads "b: &b
    // [*a, *a, ..., *a]".
    text += std::string(1, c) + ": &" + c + " [" + Repeat(alias + ", ", 9) + alias + "]\n";
  }
  return text;
}();

TEST_F(ConfigFileTest, Errors) {
  struct Case {
    std::string name;  // file name; empty: a path that does not exist
    std::string text;
    std::string want_prefix;
  };
  // The header.toml text is built with its length, 6 bytes for the first line and 8 for the
  // second, because a plain literal would end at the first zero byte. The depth rows pass the
  // limit of 64 with 70, 100 or 20000 levels, in lists and in sections. In big.json the x's alone
  // reach kMaxConfigFileBytes, and the 9 bytes around them carry the file past it.
  const std::vector<Case> cases = {
      {"conf.xyz", "a=1", "Unsupported Config Type \"xyz\""},
      {"noextension", "a=1", "Unsupported Config Type \"\""},
      {"bad.json", "{\"a\": ", "While parsing config: [json.exception.parse_error.101] parse error at line 1"},
      {"bad.yaml", "a: [1, 2\nb: c", "While parsing config: yaml-cpp: error at line"},
      {"bad.toml", "a = \n", "While parsing config: toml: line 1"},
      // A table header opening with a byte no key may start with.
      {"header.toml", std::string("a = 1\n[\0\0ags]\n", 14), "While parsing config: toml: line 2"},
      {"header2.toml", "[\x01x]\n", "While parsing config: toml: line 1"},
      {"bad.env", "JUSTAWORD\n", "While parsing config: line 1: expected KEY=VALUE"},
      {"list.json", "[1, 2]", "While parsing config: the top level must be an object"},
      // Bounds that stop hostile files before they exhaust the stack or memory.
      {"deep.json", "{\"a\": " + std::string(20000, '[') + std::string(20000, ']') + "}",
       "While parsing config: values nested more than 64 deep"},
      {"deep-sections.json", Repeat("{\"a\": ", 70) + "1" + std::string(70, '}'),
       "While parsing config: values nested more than 64 deep"},
      {"deep.yaml", "a: " + std::string(100, '[') + std::string(100, ']'),
       "While parsing config: values nested more than 64 deep"},
      {"laughs.yaml", kYamlLaughs, "While parsing config: more than 100000 values"},
      {"deep.toml", "a = " + std::string(100, '[') + std::string(100, ']'),
       "While parsing config: values nested more than 64 deep"},
      {"big.json", "{\"a\": \"" + std::string(kMaxConfigFileBytes, 'x') + "\"}", "is larger than 1MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigStore store;
    store.SetConfigFile(Write(c.name, c.text));
    Status read = store.ReadInConfig();
    ASSERT_FALSE(read.ok());
    const std::string& message = read.error().Message();
    // The wanted text may stand anywhere in the message, so a row can name just the telling part,
    // as big.json does with "is larger than 1MiB".
    EXPECT_TRUE(message.rfind(c.want_prefix, 0) == 0 || message.find(c.want_prefix) != std::string::npos) << message;
  }

  // The type json is supported and the file was never written, so this failure comes from opening
  // the path and not from its extension or its text.
  ConfigStore store;
  store.SetConfigFile(dir_ + "/missing.json");
  EXPECT_EQ(store.ReadInConfig().error().Message(), "open " + dir_ + "/missing.json: no such file or directory");
}

// Only regular files are read; the others are refused at once, without
// waiting for a writer or reading without end.
TEST_F(ConfigFileTest, OnlyRegularFilesAreRead) {
  // All three names end in a supported extension, so the refusal can only come from the kind of
  // file.
  const std::string folder = dir_ + "/folder.json";
  const std::string fifo = dir_ + "/fifo.yaml";
  const std::string zero = dir_ + "/zero.json";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The link is followed to judge the kind of file, yet the message names the path as it was
  // given, not its target.
  ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
  // These were not made through Write, so they are listed by hand for TearDown to remove.
  written_.insert(written_.end(), {folder, fifo, zero});
  for (const auto& [path, what] : std::vector<std::pair<std::string, std::string>>{
           {folder, "is a directory"}, {fifo, "is a FIFO"}, {zero, "is a device"}}) {
    SCOPED_TRACE(path);
    ConfigStore store;
    store.SetConfigFile(path);
    Status read = store.ReadInConfig();
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().Message(), path + " " + what + ", not a regular file");
  }
}

// Quotes decide between 5 as an integer and "5" as text. A null keeps its key in the map, "1.2.3"
// is text because it is no number, and ".5" is a double without a leading digit. For 1e3 only the
// conversion to 1000 is checked, not the kind.
TEST_F(ConfigFileTest, YamlScalarsKeepTheirKind) {
  Result<FlatConfig> config =
      ParseConfigText("a: 5\nb: \"5\"\nc: true\nd: 2.5\ne: ~\nf: text\ng: -7\nh: 1e3\ni: 1.2.3\nj: .5\n", "yaml");
  ASSERT_TRUE(config.ok()) << config.error().Message();
  EXPECT_EQ(config->at("a").kind, ConfigValue::Kind::kInt);
  EXPECT_EQ(config->at("b").kind, ConfigValue::Kind::kString);
  EXPECT_EQ(config->at("c").kind, ConfigValue::Kind::kBool);
  EXPECT_EQ(config->at("d").kind, ConfigValue::Kind::kDouble);
  EXPECT_EQ(config->at("e").kind, ConfigValue::Kind::kNull);
  EXPECT_EQ(config->at("f").kind, ConfigValue::Kind::kString);
  EXPECT_EQ(ToText(config->at("d")), "2.5");
  EXPECT_EQ(ToInt(config->at("g")), -7);
  EXPECT_EQ(ToInt(config->at("h")), 1000);
  EXPECT_EQ(config->at("i").kind, ConfigValue::Kind::kString);
  EXPECT_EQ(config->at("j").kind, ConfigValue::Kind::kDouble);
}

// The JSON reader takes an integer beyond 64 bits for a double; its digits
// are what the file says, and a list of test IDs went out rounded.
TEST(JsonConfigTest, IntegersBeyond64BitsKeepTheirDigits) {
  // "a" has 23 digits, while the largest unsigned 64-bit number has 20, so it is kept as text.
  // 1e19 is beyond the signed range too, but it is written with an exponent and stays a double.
  // List elements are judged one by one: text, double and integer stand side by side in "b".
  Result<FlatConfig> config = ParseConfigText(
      R"({"a": 12345678901234567890123, "b": [-123456789012345678901234, 1.5e300, 7], "c": 1e19, "d": 2.5})", "json");
  ASSERT_TRUE(config.ok()) << config.error().Message();
  EXPECT_EQ(config->at("a").kind, ConfigValue::Kind::kString);
  EXPECT_EQ(ToText(config->at("a")), "12345678901234567890123");
  // Stops the test here if elements are missing, since the lines below index into the list.
  ASSERT_EQ(config->at("b").list.size(), 3u);
  EXPECT_EQ(ToText(config->at("b").list[0]), "-123456789012345678901234");
  EXPECT_EQ(config->at("b").list[1].kind, ConfigValue::Kind::kDouble);
  EXPECT_EQ(ToText(config->at("b").list[2]), "7");
  EXPECT_EQ(config->at("c").kind, ConfigValue::Kind::kDouble);
  EXPECT_EQ(ToText(config->at("d")), "2.5");
}

// Characters beyond ASCII are TOML only inside strings and comments; anywhere else the file is
// refused with the place named (the TOML reader once fell into unreachable code on some of them).
TEST(TomlConfigTest, CharactersBeyondAsciiOnlyInStringsAndComments) {
  struct Case {
    std::string text;
    std::string want_name;   // value of "name" when the file reads
    std::string want_error;  // otherwise the error's start
  };
  // Columns count characters, not bytes: in the last row the stray é is the tenth character but
  // the eleventh byte. A multi-line string closed by four quotes keeps the first of them, so
  // """a"""" reads as a". The é or ж on the line after such a string shows that the scan knows the
  // string has ended.
  const std::vector<Case> cases = {
      {"name = \"Café\" # très bien\n", "Café", ""},
      {"# ñ\nname = 'Ünïcode'\n", "Ünïcode", ""},
      {"\xEF\xBB\xBFname = \"bom\"\n", "bom", ""},
      {"name = \"q\\\"é\"\n", "q\"é", ""},
      {"name = \"\"\"a\"\"\"\"\nb = 1 # é\n", "a\"", ""},
      {"name = '''x''''\n# ü\n", "x'", ""},
      {"name = \"\"\"é\\\n  é\"\"\"\n", "éé", ""},
      {"clé = 1\n", "", "While parsing config: toml: line 1, column 3:"},
      {"a = 1\n[tëst]\n", "", "While parsing config: toml: line 2, column 3:"},
      {"a = {b = 1, é = 2}\n", "", "While parsing config: toml: line 1, column 13:"},
      {"x = \"\"\"q\"\"\"\"\ny.ж = 1\n", "", "While parsing config: toml: line 2, column 3:"},
      {"a = \"é\"  é\n", "", "While parsing config: toml: line 1, column 10:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Result<FlatConfig> config = ParseConfigText(c.text, "toml");
    if (c.want_error.empty()) {
      ASSERT_TRUE(config.ok()) << config.error().Message();
      EXPECT_EQ(ToText(config->at("name")), c.want_name);
    } else {
      ASSERT_FALSE(config.ok());
      // Compares the start only; what follows the column is left open.
      EXPECT_EQ(config.error().Message().rfind(c.want_error, 0), 0u) << config.error().Message();
    }
  }
}

// One value of a key given twice would be dropped unseen; keys compare as the
// store compares them, so another letter case or a dotted key beside its
// section is the same key.
TEST(ConfigFileKeysTest, AKeyGivenTwiceIsRefused) {
  struct Case {
    std::string type;
    std::string text;
    std::string want_error;  // empty: the file reads
  };
  // Messages give the key in lower case with its section, but inside a list element only from that
  // element on, hence "k" and not "l.k". Two sections of one name are refused even when their keys
  // differ, as with "S" and "s" in the third row. A dotted key beside its section is refused only
  // when both give the same key: "s.k" clashes with k in "S", while "s.j" does not.
  const std::vector<Case> cases = {
      {"json", R"({"api-token": "a", "api-token": "b"})", R"(the key "api-token" appears twice)"},
      {"json", R"({"api-token": "a", "API-Token": "b"})", R"(the key "api-token" appears twice)"},
      {"json", R"({"S": {"k": 1}, "s": {"j": 2}})", R"(the key "s" appears twice)"},
      {"json", R"({"S": {"k": 1}, "s.k": 2})", R"(the key "s.k" appears twice)"},
      {"json", R"({"l": [{"k": 1, "k": 2}]})", R"(the key "k" appears twice)"},
      {"yaml", "api-token: a\napi-token: b\n", R"(the key "api-token" appears twice)"},
      {"yaml", "S:\n  k: 1\nS:\n  j: 2\n", R"(the key "s" appears twice)"},
      {"yaml", "S:\n  k: 1\n  K: 2\n", R"(the key "s.k" appears twice)"},
      {"yml", "S: {k: 1}\nS.k: 2\n", R"(the key "s.k" appears twice)"},
      {"toml", "a = 1\nA = 2\n", R"(the key "a" appears twice)"},
      {"toml", "\"s.k\" = 1\n[S]\nk = 2\n", R"(the key "s.k" appears twice)"},
      {"env", "API-TOKEN=a\napi-token=b\n", R"(line 2: the key "api-token" appears twice)"},
      {"env", "a=1\nexport a=1\n", R"(line 2: the key "a" appears twice)"},
      // Keys that only look alike, and sections that share no key.
      {"json", R"({"s": {"k": 1}, "s.j": 2, "sk": 3})", ""},
      {"yaml", "s:\n  k: 1\nt:\n  k: 2\n", ""},
      {"toml", "[s]\nk = 1\n[s.t]\nk = 2\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + ": " + c.text);
    Result<FlatConfig> config = ParseConfigText(c.text, c.type);
    if (c.want_error.empty()) {
      EXPECT_TRUE(config.ok()) << config.error().Message();
    } else {
      ASSERT_FALSE(config.ok());
      EXPECT_EQ(config.error().Message(), "While parsing config: " + c.want_error + " in one mapping");
    }
  }
}

// Editors may start a UTF-8 file with a byte order mark; the first key is read without it.
TEST(ConfigFileKeysTest, AByteOrderMarkIsNoPartOfTheFirstKey) {
  for (const auto& [type, text] : std::vector<std::pair<std::string, std::string>>{{"env", "api-token=t1\n"},
                                                                                   {"json", R"({"api-token": "t1"})"},
                                                                                   {"yaml", "api-token: t1\n"},
                                                                                   {"toml", "api-token = \"t1\"\n"}}) {
    SCOPED_TRACE(type);
    Result<FlatConfig> config = ParseConfigText("\xEF\xBB\xBF" + text, type);
    ASSERT_TRUE(config.ok()) << config.error().Message();
    // Exactly one entry, and the lookup below finds it by its bare name; a mark left in place
    // would have become part of the key.
    ASSERT_EQ(config->size(), 1u);
    EXPECT_EQ(ToText(config->at("api-token")), "t1");
  }
}

// Here the type is called "dotenv" where other tests say "env". A # inside double quotes is text,
// and the two characters \n there become a line feed; single quotes leave $X as it stands. After a
// plain value, the comment and the blank before it are dropped. "E=" keeps its key, with empty
// text.
TEST_F(ConfigFileTest, DotenvQuotingAndComments) {
  Result<FlatConfig> config =
      ParseConfigText("A=\"x # not a comment\"\nB='single $X'\nC=\"line\\nbreak\"\nD=plain # comment\nE=\n", "dotenv");
  ASSERT_TRUE(config.ok()) << config.error().Message();
  EXPECT_EQ(ToText(config->at("a")), "x # not a comment");
  EXPECT_EQ(ToText(config->at("b")), "single $X");
  EXPECT_EQ(ToText(config->at("c")), "line\nbreak");
  EXPECT_EQ(ToText(config->at("d")), "plain");
  EXPECT_EQ(ToText(config->at("e")), "");
}

// The second file replaces the first as a whole and is not merged into it: "b", which only the
// first file has, must be gone.
TEST_F(ConfigFileTest, ReadingAgainReplacesEarlierFile) {
  ConfigStore store;
  store.SetConfigFile(Write("one.json", R"({"a": 1, "b": 2})"));
  ASSERT_TRUE(store.ReadInConfig().ok());
  store.SetConfigFile(Write("two.json", R"({"a": 3})"));
  ASSERT_TRUE(store.ReadInConfig().ok());
  EXPECT_EQ(store.GetInt("a"), 3);
  EXPECT_FALSE(store.IsSet("b"));
}

}  // namespace
}  // namespace ml::flags
