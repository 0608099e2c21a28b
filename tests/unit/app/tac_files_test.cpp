// The files of a definitions folder: YAML read and written back, unknown
// fields found with their paths, the lock file and a saved plan read back as
// they were written.
#include <gtest/gtest.h>

#include <string>

#include "internal/definitionfiles/definition_folder.h"
#include "internal/definitionfiles/unknown_fields.h"
#include "internal/definitionfiles/yaml_document.h"
#include "internal/lockfile/lock_file.h"
#include "internal/plan/plan.h"
#include "internal/plan/plan_review.h"
#include "internal/usecase/testsascode/exporter.h"

namespace ml::definitionfiles {
namespace {

// Parses a literal used as test data. A bad literal is recorded as a failure and replaced by a
// default value, so the test does not read a result that is not there.
jsonx::Value J(const std::string& text) {
  Result<jsonx::Value> parsed = jsonx::Parse(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? *parsed : jsonx::Value();
}

// A quoted "123" stays a string and a plain 123 is a number. 9007199254740993 is 2^53 + 1, which a
// double cannot hold, so it must not pass through one. The words yes and 0x10 are read as strings,
// not as a flag and a number.
TEST(DefinitionFilesTest, YAMLScalarsKeepTheirKinds) {
  Result<jsonx::Value> value = ParseYAML(
      "name: \"123\"\nplain: 123\nbig: 9007199254740993\nfraction: 0.25\nflag: true\nnothing: ~\nword: yes\n"
      "hex: 0x10\nlist: [1, \"a\"]\n");
  ASSERT_TRUE(value.ok()) << value.error().Message();
  std::string json;
  ASSERT_TRUE(jsonx::Write(*value, json).ok());
  EXPECT_EQ(json, R"({"big":9007199254740993,"flag":true,"fraction":0.25,"hex":"0x10","list":[1,"a"],"name":"123",)"
                  R"("nothing":null,"plain":123,"word":"yes"})");
}

TEST(DefinitionFilesTest, YAMLWrittenReadsBackTheSame) {
  // Many of these strings would change kind if written without quotes: "true", "null", "- dash"
  // and the empty text. The rest covers escapes, a control character, a number beyond 2^53, and
  // empty lists and objects.
  const jsonx::Value cases[] = {
      J(R"({"name": "true", "n": "null", "t": "tab\there\nand \"quotes\" \\ ü ✓ \u001b[2J", "x": 1e-7,
          "big": 9007199254740993, "list": [], "object": {}, "nested": {"a": [{"b": null}, false, 0.1]},
          "key: with colon": "- dash", "empty": ""})"),
      J(R"({})"),
  };
  for (const jsonx::Value& value : cases) {
    Result<std::string> text = WriteYAML(value);
    ASSERT_TRUE(text.ok()) << text.error().Message();
    Result<jsonx::Value> back = ParseYAML(*text);
    ASSERT_TRUE(back.ok()) << *text;
    // Compares the values and not the text, so the writer is free to choose its layout and
    // quoting.
    EXPECT_TRUE(*back == value) << *text;
  }
}

TEST(DefinitionFilesTest, YAMLThatHidesOrMultipliesValuesIsRefused) {
  // Aliases of aliases: a few hundred bytes that would make 9^8 values.
  std::string bomb = "x0: &a0 [lol, lol, lol, lol, lol, lol, lol, lol, lol]\n";
  // Each level is a list of nine aliases to the level before: the first pass adds x1: &a1 [*a0,
  // *a0, ...]. The text grows by one short line per level, while the expanded size grows ninefold.
  for (int level = 1; level <= 8; ++level) {
    const std::string previous = "*a" + std::to_string(level - 1);
    bomb += "x" + std::to_string(level) + ": &a" + std::to_string(level) + " [";
    for (int i = 0; i < 9; ++i) bomb += (i == 0 ? "" : ", ") + previous;
    bomb += "]\n";
  }
  // A long text repeated by aliases: few values, many bytes.
  const std::string long_text = "t: &t \"" + std::string(1 << 16, 'x') + "\"\nlist: [" + [] {
    // One alias plus forty more makes 41 copies of a 65536-byte text, about 2.7 million bytes when
    // expanded. Counting values alone would not notice this, since the list has only 41.
    std::string list = "*t";
    for (int i = 0; i < 40; ++i) list += ", *t";
    return list;
  }() + "]\n";
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"aliases of aliases", bomb, "aliases that repeat aliases?"},
      {"a long text repeated", long_text, "aliases that repeat aliases?"},
      {"a repeated key", "name: A\nproductId: 2\nname: B\n", "the key \"name\" appears twice"},
      {"a repeated key deeper", "a:\n  b: 1\n  b: 2\n", "the key \"b\" appears twice"},
      {"a second document", "name: A\n---\nname: B\n", "more than one YAML document"},
  };
  for (const Case& c : cases) {
    Result<jsonx::Value> value = ParseYAML(c.text);
    ASSERT_FALSE(value.ok()) << c.what;
    // Looks for the phrase anywhere in the message, so details such as a position may surround it.
    EXPECT_NE(value.error().Message().find(c.error), std::string::npos) << c.what << ": " << value.error().Message();
  }
  // Aliases that repeat a part a few times are what they are for.
  Result<jsonx::Value> shared = ParseYAML("h: &h {a: 1, b: [x, y]}\none: *h\ntwo: *h\nthree: *h\n");
  ASSERT_TRUE(shared.ok()) << shared.error().Message();
  std::string json;
  // Each alias is written out as a full copy of the shared part. Keys come out sorted, so "three"
  // stands before "two".
  ASSERT_TRUE(jsonx::Write(*shared, json).ok());
  EXPECT_EQ(json, R"({"h":{"a":1,"b":["x","y"]},"one":{"a":1,"b":["x","y"]},"three":{"a":1,"b":["x","y"]},)"
                  R"("two":{"a":1,"b":["x","y"]}})");
}

TEST(DefinitionFilesTest, UnknownFieldsAreNamedByPointer) {
  const jsonx::Value definition = J(R"({"name": "n", "nme": 1, "scheduleSettings": {"nodes": [{"id": 1},
      {"nam": "x"}]}, "advancedSettings": {"a/b": 1}, "labels": [{"values": ["free"]}]})");
  const auto found = FindUnknownFields(definition);
  // An assertion, because the lines below index the list. The three entries also show what is not
  // reported: the free text in the labels' values.
  ASSERT_EQ(found.size(), 3u);
  // A slash inside a field name is written as ~1, as JSON Pointer requires; otherwise a/b would
  // read as two steps. Results follow the sorted keys, not the order in the text.
  EXPECT_EQ(found[0].pointer, "/advancedSettings/a~1b");
  EXPECT_EQ(found[1].pointer, "/nme");
  EXPECT_EQ(found[2].field, "nam");
  // List positions count from zero, so the second node is 1.
  EXPECT_EQ(found[2].pointer, "/scheduleSettings/nodes/1/nam");
}

// The top level has to be an object in both formats, so a list is refused even when it is well
// formed.
TEST(DefinitionFilesTest, DefinitionTextMustBeAShallowObject) {
  EXPECT_TRUE(ParseDefinitionText(R"({"name": "n"})", FileFormat::kJSON).ok());
  EXPECT_TRUE(ParseDefinitionText("name: n\n", FileFormat::kYAML).ok());
  EXPECT_FALSE(ParseDefinitionText("[1]", FileFormat::kJSON).ok());
  EXPECT_FALSE(ParseDefinitionText("- 1\n", FileFormat::kYAML).ok());
  EXPECT_FALSE(ParseDefinitionText("{\"a\": [", FileFormat::kJSON).ok());
  // A hundred nested lists under one key. The brackets balance and the top level is an object, so
  // the depth is what gets this refused.
  std::string deep = "a: ";
  for (int i = 0; i < 100; ++i) deep += "[";
  for (int i = 0; i < 100; ++i) deep += "]";
  EXPECT_FALSE(ParseDefinitionText(deep, FileFormat::kYAML).ok());
  EXPECT_EQ(FormatOfFileName("a.yml"), FileFormat::kYAML);
  // An unknown extension gives no format instead of falling back to one of the two.
  EXPECT_FALSE(FormatOfFileName("a.txt").has_value());
}

TEST(LockFileTest, ReadsBackWhatItWrites) {
  lockfile::LockFile lock;
  lock.tests["checkout"] = {250001, "2026-12-17T10:00:00.123Z", "fnv1a64:0123456789abcdef"};
  // The key needs escaping in JSON, and the two empty texts must not keep the entry from being
  // read back.
  lock.tests["a \"quoted\" key"] = {9007199254740993, "", ""};
  const std::string text = lockfile::LockFileText(lock);
  EXPECT_EQ(text.back(), '\n');
  Result<lockfile::LockFile> back = lockfile::ParseLockFile(text);
  ASSERT_TRUE(back.ok()) << back.error().Message();
  EXPECT_EQ(back->tests.at("checkout"), lock.tests.at("checkout"));
  // An ID beyond 2^53 reads back as itself, not as its neighbour.
  EXPECT_EQ(back->tests.at("a \"quoted\" key").id, 9007199254740993);

  // The first row covers a wrong top level, another version, an entry without an ID, a negative ID
  // and cut-off text. Of the large IDs, the first is 2^63, one past the signed 64-bit range, and
  // the second is 2^64 + 1, which would become 1 if its upper bits were dropped.
  for (const char* bad :
       {"[]", R"({"version": 2})", R"({"version": 1, "tests": {"a": {}}})",
        R"({"version": 1, "tests": {"a": {"id": -1}}})", "{",
        // IDs no test can have: beyond 64 bits, not whole, or only a double's reading.
        R"({"version": 1, "tests": {"a": {"id": 9223372036854775808}}})",
        R"({"version": 1, "tests": {"a": {"id": 18446744073709551617}}})",
        R"({"version": 1, "tests": {"a": {"id": 1.5}}})", R"({"version": 1, "tests": {"a": {"id": 1e300}}})",
        R"({"version": 1, "tests": {"a": {"id": 9.007199254740993e15}}})"}) {
    EXPECT_FALSE(lockfile::ParseLockFile(bad).ok()) << bad;
  }
}

TEST(PlanTest, ReadsBackWhatItWrites) {
  plan::Plan made;
  made.folder = "monitors";
  made.lock_file = "monitors/marrowlake.lock.json";
  // No action is set, and the review below still prints "+ create", so creating is the default.
  plan::PlannedTest create;
  create.key = "checkout";
  create.file_name = "checkout.yaml";
  create.definition = J(R"({"name": "Checkout"})");
  plan::PlannedTest update;
  update.action = plan::Action::kUpdate;
  update.key = "login";
  update.test_id = 123;
  update.change_date = "d";
  update.digest = "g";
  update.differences.push_back({"/name", J(R"("old")"), J(R"("new")")});
  // An absent old value is not the same as null: the review prints it as "(absent)".
  update.differences.push_back({"/description", std::nullopt, J(R"("text")")});
  // Only one of the two differences has an operation, yet the review shows both, so its text is
  // drawn from the differences.
  update.operations.emplace_back("/name", J(R"("new")"));
  plan::PlannedTest orphan;
  orphan.action = plan::Action::kOrphaned;
  orphan.key = "old";
  orphan.test_id = 5;
  made.tests = {create, update, orphan};

  Result<plan::Plan> back = plan::PlanFromJSON(plan::PlanToJSON(made));
  ASSERT_TRUE(back.ok()) << back.error().Message();
  // The plans are compared by their JSON forms, so reading and writing again must lose nothing
  // that the saved form holds.
  EXPECT_TRUE(plan::PlanToJSON(*back) == plan::PlanToJSON(made));
  // The tests are listed in plan order under their own signs. The summary counts each kind and
  // also prints the kinds with none, such as 0 to delete.
  EXPECT_EQ(plan::ReviewText(made),
            "+ create checkout (checkout.yaml)\n"
            "~ update login (test 123)\n"
            "    - /name: \"old\"\n"
            "    + /name: \"new\"\n"
            "    - /description: (absent)\n"
            "    + /description: \"text\"\n"
            "? orphaned old (test 5): no file; kept unless applied with --prune or --forget\n"
            "Plan: 1 to create, 1 to update, 0 to delete, 1 orphaned, 0 unchanged.");
  // The entry asks for a create but carries only a key. Such a plan is refused when read, before
  // it could be applied.
  EXPECT_FALSE(plan::PlanFromJSON(J(R"({"folder": "f", "lockFile": "l", "tests": [{"action": "create",
      "key": "k"}]})"))
                   .ok());
}

TEST(PlanTest, ReviewEscapesWhatCouldSteerATerminal) {
  EXPECT_EQ(plan::OneLineValue(J(R"("\u001b[2J\u009b1m")")), "\"\\u001b[2J\\u009b1m\"");
  EXPECT_EQ(plan::TerminalSafe("a\rb\xc2\x85"), "a\\u000db\\u0085");
  EXPECT_EQ(plan::TerminalSafe("ünï"), "ünï");
}

// Letters are lowered and each run of other characters becomes one hyphen, so the colon and space
// in the first name give a single one. A name that leaves nothing usable falls back to the test's
// ID, as in "test-7".
TEST(ExportTest, KeysComeFromNames) {
  EXPECT_EQ(usecase::testsascode::KeyFromName("Login Page: EU/West", 7), "login-page-eu-west");
  EXPECT_EQ(usecase::testsascode::KeyFromName("ü ✓", 7), "test-7");
  EXPECT_EQ(usecase::testsascode::KeyFromName("..", 8), "test-8");
}

}  // namespace
}  // namespace ml::definitionfiles
