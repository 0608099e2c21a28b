// The instant-test request builder: file handling, both bodies, structure checks.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apiclient/models.h"
#include "instant_log_capture.h"
#include "internal/builder/instanttest/request_builder.h"
#include "internal/log/logger.h"
#include "internal/types/input_errors.h"

namespace ml::builder::instanttest {
namespace {

using flags::instanttest::TestRunFlags;

// Keeps files in memory, so the builder can be tested without touching the disk. Tests fill the
// two maps before they ask for a request.
class fakeFilesystem : public io::Filesystem {
 public:
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> unreadable;  // path -> read error

  // An unreadable path counts as existing; otherwise the builder would stop at "does not exist"
  // and its read error could not be reached.
  bool FileExists(const std::string& path) const override { return files.count(path) || unreadable.count(path); }
  Result<std::string> ReadAllText(const std::string& path) const override {
    // Looked up first, so a path in both maps fails to read.
    if (auto it = unreadable.find(path); it != unreadable.end()) return Error::New(it->second);
    // at() throws for an unknown path, so reading a file without checking that it exists would
    // show up as a failed test.
    return files.at(path);
  }
};

using LogCapture = testing_support::InstantLogCapture;

class InstantBuilderTest : public ::testing::Test {
 protected:
  // Makes a new builder for each call on the shared fs_. The file is read in this step but not yet
  // parsed: broken content passes here and is reported only when a body is built.
  Result<std::shared_ptr<InstantTestRequest>> fromFlags(const TestRunFlags& flags) {
    return NewInstantTestRequestBuilder(fs_)->FromFlags(flags);
  }
  std::shared_ptr<InstantTestRequest> mustFromFlags(const TestRunFlags& flags) {
    auto request = fromFlags(flags);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return one. The message after << is evaluated only when the check fails, so error() is not
    // called on a good result.
    EXPECT_TRUE(request.ok()) << request.error().Message();
    return request.ok() ? *request : nullptr;
  }
  template <class T>
  static std::string json(const T& model) {
    // Bodies are compared as text, so the expected strings must list their keys in the order the
    // marshaller writes them, which is alphabetical in these cases.
    auto text = apiclient::MarshalJSON(model);
    EXPECT_TRUE(text.ok());
    return text.ok() ? *text : "";
  }
  // The issues of an InputErrors without command and usage; fails otherwise.
  static std::vector<std::string> issues(const Error& error) {
    const auto* input = error.As<types::InputErrors>();
    if (input == nullptr) return {"not an InputErrors: " + error.Message()};
    // The builder does not know which command it works for, so it leaves the command null and does
    // not ask for usage.
    EXPECT_EQ(input->Command, nullptr);
    EXPECT_FALSE(input->ShowUsage);
    return input->Issues;
  }

  // Shared with the builders. gtest makes a new fixture object for each test, so files do not
  // carry over from one test to the next.
  std::shared_ptr<fakeFilesystem> fs_ = std::make_shared<fakeFilesystem>();
};

TEST_F(InstantBuilderTest, FileProblemsArePlainErrors) {
  fs_->unreadable["locked.json"] = "open locked.json: permission denied";
  struct Case {
    const char* path;
    const char* want;
  };
  const Case cases[] = {
      {"missing.json", "specified file does not exist: missing.json"},
      {"", "specified file does not exist: "},
      {"locked.json", "failed to read specified file: open locked.json: permission denied"},
  };
  for (const auto& c : cases) {
    TestRunFlags flags;
    // An empty path is still a given option: it is looked up and reported as missing, not treated
    // as "no file".
    flags.FromFile = c.path;
    auto request = fromFlags(flags);
    ASSERT_FALSE(request.ok()) << c.path;
    EXPECT_EQ(request.error().Message(), c.want);
    // The kind of error matters beyond its text: Run ends with 2 for input errors and with 1 for
    // plain ones like these.
    EXPECT_EQ(request.error().As<types::InputErrors>(), nullptr);
  }
}

TEST_F(InstantBuilderTest, RecordsGivenOptionsAndKeepsTheFileSecret) {
  fs_->files["def.json"] = R"({"nodesIds":[{"id":1}]})";
  TestRunFlags flags;
  flags.FromFile = "def.json";
  flags.TestID = 0;
  flags.TestType = enums::TestType(enums::TestType::kAPI);
  // Capturing starts before the request is made, since the two expected lines are logged while the
  // file is read.
  LogCapture log;
  auto request = mustFromFlags(flags);
  ASSERT_NE(request, nullptr);
  EXPECT_TRUE(request->GetTestID().IsSet()) << "a test ID of 0 is still recorded as given";
  EXPECT_EQ(request->GetTestID().Get(), 0);
  EXPECT_TRUE(request->GetTestType().IsSet());
  ASSERT_TRUE(request->GetFromFileContent().IsSet());
  EXPECT_EQ(request->GetFromFileContent().Get().Value(), R"({"nodesIds":[{"id":1}]})");
  // Value() gives the real text, while String() hides it, so a printed request does not show
  // credentials from the file.
  EXPECT_EQ(request->GetFromFileContent().String(), "[types.SecretString]{value: [SECRET], set: true}");
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Reading test definition from file: def.json\n",
                                                 "Successfully read test definition from file\n"}));

  // Without options the fields stay unset, which is how later steps tell "not given" from a given
  // zero.
  auto bare = mustFromFlags(TestRunFlags{});
  EXPECT_FALSE(bare->GetTestID().IsSet());
  EXPECT_FALSE(bare->GetFromFileContent().IsSet());
  EXPECT_FALSE(bare->GetTestType().IsSet());
}

TEST_F(InstantBuilderTest, ScheduledBody) {
  struct Case {
    const char* name;
    std::string file;  // empty: no file
    TestRunFlags flags;
    std::string want_json;
  };
  TestRunFlags nodes;
  nodes.TestID = 123;
  nodes.NodeIDs = std::vector<types::Int>{3, 1, 2};
  // Starts as a copy, so the test ID 123 is kept. It does not appear in the expected body.
  TestRunFlags credentials = nodes;
  credentials.NodeIDs = std::vector<types::Int>{4};
  credentials.PasswordIDs = std::vector<types::Int>{7, 8};
  credentials.TokenIDs = std::vector<types::Int>{9};
  credentials.AuthenticationType = enums::AuthenticationType(2);
  // Has no node IDs, so the nodes of the body can come only from the file.
  TestRunFlags fileOnly;
  fileOnly.TestID = 5;
  TestRunFlags fileAndPassword = fileOnly;
  fileAndPassword.PasswordIDs = std::vector<types::Int>{7};
  // Contains one password ID and a user name with a password. The case with the option -->
  // password IDs [7] must change [1] to [7] and leave the other two as they are.
  const std::string file = R"({"nodesIds":[{"id":3,"name":"Node A"}],"tokenIds":[1],)"
                           R"("authentication":{"userName":"svc","password":"s3cret","passwordIds":[1]}})";
  const Case cases[] = {
      {"node records carry only the ID, in order", "", nodes, R"({"nodesIds":[{"id":3},{"id":1},{"id":2}]})"},
      {"password and token IDs; the authentication type is not used", "", credentials,
       R"({"authentication":{"passwordIds":[7,8]},"nodesIds":[{"id":4}],"tokenIds":[9]})"},
      {"the file alone", file, fileOnly,
       R"({"authentication":{"password":"s3cret","passwordIds":[1],"userName":"svc"},)"
       R"("nodesIds":[{"id":3,"name":"Node A"}],"tokenIds":[1]})"},
      {"password IDs replace the file's but keep its credentials", file, fileAndPassword,
       R"({"authentication":{"password":"s3cret","passwordIds":[7],"userName":"svc"},)"
       R"("nodesIds":[{"id":3,"name":"Node A"}],"tokenIds":[1]})"},
      {"unknown keys in the file are dropped", R"({"nodesIds":[{"id":2}],"extra":true})", fileOnly,
       R"({"nodesIds":[{"id":2}]})"},
  };
  for (const auto& c : cases) {
    // The cases are const, so the file name is added to a copy.
    TestRunFlags flags = c.flags;
    if (!c.file.empty()) {
      // Each case overwrites the same path. FromFile is set only when there is a file, because a
      // set path that does not exist would be an error.
      fs_->files["body.json"] = c.file;
      flags.FromFile = "body.json";
    }
    auto request = mustFromFlags(flags);
    auto body = request->BuildScheduledTestRequest();
    ASSERT_TRUE(body.ok()) << c.name << ": " << body.error().Message();
    EXPECT_EQ(json(*body), c.want_json) << c.name;
  }
}

TEST_F(InstantBuilderTest, ScheduledBodyProblems) {
  // Valid JSON that parses into a body without nodes, so it gets as far as the structure check.
  fs_->files["empty.json"] = "{}";
  // The ID is text where a number is needed. Its case also gives a node ID as an option, and still
  // the parse failure is what gets reported.
  fs_->files["broken.json"] = R"({"nodesIds": [{"id": "one"}]})";
  struct Case {
    const char* name;
    // Optional, so that "not given" and 0 can both be tried. FromFlags keeps them apart, but here
    // both lead to the same issue.
    std::optional<types::Int> test_id;
    const char* file;
    std::optional<std::vector<types::Int>> nodes;
    std::string want;  // prefix of the single issue
  };
  const Case cases[] = {
      {"no test ID", std::nullopt, nullptr, std::vector<types::Int>{1},
       "to run a scheduled test, define a test ID with --test-id"},
      {"test ID 0", 0, nullptr, std::vector<types::Int>{1}, "to run a scheduled test, define a test ID with --test-id"},
      {"no nodes in the file", 3, "empty.json", std::nullopt, "at least one node ID must be specified"},
      {"an empty node list", 3, nullptr, std::vector<types::Int>{}, "at least one node ID must be specified"},
      {"a file that does not fit the body", 3, "broken.json", std::vector<types::Int>{1},
       "failed to parse test definition file: "},
  };
  for (const auto& c : cases) {
    TestRunFlags flags;
    flags.TestID = c.test_id;
    flags.NodeIDs = c.nodes;
    if (c.file) flags.FromFile = c.file;
    // The request itself is made without error in all five cases; the problem comes up only when
    // the body is built.
    auto body = mustFromFlags(flags)->BuildScheduledTestRequest();
    ASSERT_FALSE(body.ok()) << c.name;
    auto got = issues(body.error());
    ASSERT_EQ(got.size(), 1u) << c.name;
    // Only the start is compared, since the text after "file: " comes from the parser.
    EXPECT_EQ(got[0].rfind(c.want, 0), 0u) << c.name << ": " << got[0];
  }
}

TEST_F(InstantBuilderTest, FullBody) {
  struct Case {
    const char* name;
    std::string file;  // empty: no file
    TestRunFlags flags;
    std::string want_json;
  };
  TestRunFlags playwright;
  playwright.TestType = enums::TestType(enums::TestType::kPlaywright);
  playwright.NodeIDs = std::vector<types::Int>{4};
  // The outer single quotes are dropped, while the double quotes around the address inside belong
  // to the script and stay.
  playwright.TestScript = "'await page.goto(\"https://example.com\")'";

  const std::string file =
      R"({"instantTestType":{"name":"API"},"nodesIds":[{"id":2}],"requestPostData":"x","url":"https://a.b",)"
      R"("requestSettings":{"authentication":{"authenticationMethodType":{"id":2,"name":"Digest"},)"
      R"("passwordIds":[3],"userName":"u"},"tokenIds":[4]}})";
  TestRunFlags authTypeOnly;
  // An authentication type without password IDs changes nothing: the file's method 2, "Digest",
  // stays in the body.
  authTypeOnly.AuthenticationType = enums::AuthenticationType(1);
  // Overrides four values of the file: tokens [4] become [9], nodes [2] become [8], and the script
  // and the type change. The URL and the authentication are not given as options and must survive.
  TestRunFlags tokensOverFile;
  tokensOverFile.TokenIDs = std::vector<types::Int>{9};
  tokensOverFile.NodeIDs = std::vector<types::Int>{8};
  tokensOverFile.TestScript = "y";
  tokensOverFile.TestType = enums::TestType(enums::TestType::kPlaywright);

  // The first case uses the raw string delimiter j because the script ends in a bracket followed
  // by a quote, which would close a plain raw string too early. In the last case the whole type
  // object is replaced, so it has the ID 25 that the file's {"name":"API"} lacked.
  const Case cases[] = {
      {"from options: quotes dropped, no request settings", "", playwright,
       R"({"instantTestType":{"id":25,"name":"Playwright"},"nodesIds":[{"id":4}],)"
       R"j("requestPostData":"await page.goto(\"https://example.com\")"})j"},
      {"authentication type alone leaves the file's settings alone", file, authTypeOnly,
       R"({"instantTestType":{"name":"API"},"nodesIds":[{"id":2}],"requestPostData":"x",)"
       R"("requestSettings":{"authentication":{"authenticationMethodType":{"id":2,"name":"Digest"},)"
       R"("passwordIds":[3],"userName":"u"},"tokenIds":[4]},"url":"https://a.b"})"},
      {"options replace the file's values, other settings are kept", file, tokensOverFile,
       R"({"instantTestType":{"id":25,"name":"Playwright"},"nodesIds":[{"id":8}],"requestPostData":"y",)"
       R"("requestSettings":{"authentication":{"authenticationMethodType":{"id":2,"name":"Digest"},)"
       R"("passwordIds":[3],"userName":"u"},"tokenIds":[9]},"url":"https://a.b"})"},
  };
  for (const auto& c : cases) {
    TestRunFlags flags = c.flags;
    if (!c.file.empty()) {
      fs_->files["def.json"] = c.file;
      flags.FromFile = "def.json";
    }
    auto body = mustFromFlags(flags)->BuildFullTestRequest();
    ASSERT_TRUE(body.ok()) << c.name << ": " << body.error().Message();
    EXPECT_EQ(json(*body), c.want_json) << c.name;
  }
}

TEST_F(InstantBuilderTest, FullBodyRequestSettingsFromOptions) {
  TestRunFlags flags;
  flags.TestType = enums::TestType(enums::TestType::kAPI);
  flags.NodeIDs = std::vector<types::Int>{1};
  flags.TestScript = "s";
  flags.TokenIDs = std::vector<types::Int>{5};
  flags.CertificateIDs = std::vector<types::Int>{6};
  flags.PasswordIDs = std::vector<types::Int>{7};
  // Together with password IDs the type does reach the body, as the method with ID 1 and the name
  // "Basic"; given alone it is left out.
  flags.AuthenticationType = enums::AuthenticationType(1);
  types::CustomHeaderMap headers;
  // Split at the equals sign: "X-Env" becomes the header name and "blue" its value in the one
  // entry of httpHeaderRequests.
  ASSERT_TRUE(headers.Set("X-Env=blue").ok());
  flags.CustomHeaders = headers;
  auto body = mustFromFlags(flags)->BuildFullTestRequest();
  ASSERT_TRUE(body.ok()) << body.error().Message();
  EXPECT_EQ(json(*body),
            R"({"instantTestType":{"id":9,"name":"API"},"nodesIds":[{"id":1}],"requestPostData":"s",)"
            R"("requestSettings":{"authentication":{"authenticationMethodType":{"id":1,"name":"Basic"},)"
            R"("passwordIds":[7]},"httpHeaderRequests":[{"headerName":"X-Env","requestHeaderType":{"id":11},)"
            R"("requestValue":"blue"}],"libraryCertificateIds":[6],"tokenIds":[5]}})");
}

// One pair of equal quotes around the whole script is dropped, once: "'x'" in double quotes keeps
// its single quotes. Quotes that differ, or stand at one end only, stay.
TEST_F(InstantBuilderTest, QuoteStripping) {
  struct Case {
    const char* script;
    const char* want;  // null: no script left
  };
  // A script of a single quote character stays as it is, since one character cannot be both ends
  // of a pair. Two single quotes leave an empty text, which counts as no script at all.
  const Case cases[] = {
      {"\"abc\"", "abc"}, {"'abc'", "abc"}, {"\"abc'", "\"abc'"}, {"\"", "\""},
      {"'", "'"},         {"''", nullptr},  {"\"'x'\"", "'x'"},   {"a\"", "a\""},
  };
  for (const auto& c : cases) {
    TestRunFlags flags;
    flags.TestType = enums::TestType(enums::TestType::kAPI);
    // Type and node are always given, so a missing script is the only reason left for a refusal.
    flags.NodeIDs = std::vector<types::Int>{1};
    flags.TestScript = c.script;
    auto body = mustFromFlags(flags)->BuildFullTestRequest();
    if (c.want == nullptr) {
      ASSERT_FALSE(body.ok()) << c.script;
      continue;
    }
    ASSERT_TRUE(body.ok()) << c.script << ": " << body.error().Message();
    // Get() returns a pointer that is null when there is no value, so it is checked before the
    // next line reads through it.
    ASSERT_NE(body->RequestPostData.Get(), nullptr);
    EXPECT_EQ(*body->RequestPostData.Get(), c.want) << c.script;
  }
}

// Issues are collected and not cut off at the first one. The vectors are compared in order: type,
// then nodes, then script.
TEST_F(InstantBuilderTest, FullBodyStructureIssuesInOrder) {
  struct Case {
    const char* name;
    const char* file;
    std::vector<std::string> want;
  };
  // An empty type object is the same as none, but an ID alone or a name alone is enough, as the
  // other cases show. A script of null counts as missing, and so does a list of nodes with no
  // entries.
  const Case cases[] = {
      {"nothing usable",
       R"({"url":"https://example.com"})",
       {"a test type must be specified", "at least one node ID must be specified", "a test script must be specified"}},
      {"an empty test type object",
       R"({"instantTestType":{},"nodesIds":[{"id":1}],"requestPostData":"x"})",
       {"a test type must be specified"}},
      {"a null script",
       R"({"instantTestType":{"id":9},"nodesIds":[{"id":1}],"requestPostData":null})",
       {"a test script must be specified"}},
      {"an empty node list",
       R"({"instantTestType":{"name":"API"},"nodesIds":[],"requestPostData":"x"})",
       {"at least one node ID must be specified"}},
  };
  for (const auto& c : cases) {
    fs_->files["def.json"] = c.file;
    TestRunFlags flags;
    flags.FromFile = "def.json";
    auto body = mustFromFlags(flags)->BuildFullTestRequest();
    ASSERT_FALSE(body.ok()) << c.name;
    EXPECT_EQ(issues(body.error()), c.want) << c.name;
  }
}

TEST_F(InstantBuilderTest, FullBodyWarnsAboutAnIgnoredTestID) {
  fs_->files["def.json"] = R"({"instantTestType":{"id":9},"nodesIds":[{"id":2}],"requestPostData":"x"})";
  for (bool with_id : {false, true}) {
    TestRunFlags flags;
    flags.FromFile = "def.json";
    // Uses 0 on purpose: the warning depends on whether the option was given, not on its value.
    if (with_id) flags.TestID = 0;
    auto request = mustFromFlags(flags);
    // Created after the request, so the two lines about reading the file are not captured and the
    // list holds only what building the body logs.
    LogCapture log;
    auto body = request->BuildFullTestRequest();
    ASSERT_TRUE(body.ok()) << body.error().Message();
    EXPECT_EQ(body->Id, std::nullopt) << "the ID never reaches the body";
    if (with_id) {
      EXPECT_EQ(log.lines,
                std::vector<std::string>{"Warning: the TestID cannot be set for a full post request; ignoring\n"});
    } else {
      EXPECT_TRUE(log.lines.empty());
    }
  }
}

TEST_F(InstantBuilderTest, FullBodyFileThatIsNotJSON) {
  fs_->files["def.json"] = "not json";
  TestRunFlags flags;
  flags.FromFile = "def.json";
  // FromFlags accepts the text since it does not parse it. Building then stops at the parse error,
  // so the single issue is not followed by those about type, nodes and script.
  auto body = mustFromFlags(flags)->BuildFullTestRequest();
  ASSERT_FALSE(body.ok());
  auto got = issues(body.error());
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].rfind("failed to parse test definition file: ", 0), 0u) << got[0];
}

}  // namespace
}  // namespace ml::builder::instanttest
