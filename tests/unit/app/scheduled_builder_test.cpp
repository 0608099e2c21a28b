// `test create`: the definition built from options and definition files.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "internal/builder/request_settings.h"
#include "internal/builder/scheduledtest/request_builder.h"
#include "internal/timex/time.h"
#include "internal/types/input_errors.h"
#include "unit/fixed_clock.h"

namespace ml::builder::scheduledtest {
namespace {

// Runs the builder that turns create flags and an optional definition file into a scheduled test
// request, often comparing the result as JSON so that absent, null and empty fields stay
// distinguishable. Build gives a new builder the fixture's in-memory filesystem and a frozen
// clock, converts the flags with FromFlags, then asks for the finished request. BuildFromFile
// first stores its text as def.json and points the flags at it. The filesystem is shared through
// fs_, so its contents must be in place before Build runs. Failures come back as error values
// whose messages or issue lists are compared.
class FakeFilesystem : public io::Filesystem {
 public:
  // Ignores read_error, so a file can exist and still fail to read, which the "unreadable" case
  // depends on.
  bool FileExists(const std::string& path) const override { return files.count(path) > 0; }
  Result<std::string> ReadAllText(const std::string& path) const override {
    // The forced error comes before the lookup. Without it, files.at throws for a path that was
    // not stored, so the builder has to ask FileExists first.
    if (read_error) return *read_error;
    return files.at(path);
  }
  std::map<std::string, std::string> files;
  std::optional<Error> read_error;
};

class BuilderTest : public ::testing::Test {
 protected:
  Result<ScheduledTestRequest> Build(const flags::scheduledtest::TestCreateFlags& f) {
    auto builder = NewTestRequestBuilder(
        fs_,
        testing_support::NewFixedClock(timex::TimePoint(std::chrono::seconds(1767225600))));  // 2026-01-01T00:00:00Z
    // A FromFlags error returns from Build here, so callers see failures of either step through
    // one Result.
    ML_ASSIGN_OR_RETURN(auto request, builder->FromFlags(f));
    return request->BuildScheduledTestRequest();
  }
  // The flags are taken by value: setting FromFile changes this copy, and any FromFile the caller
  // had set is replaced.
  Result<ScheduledTestRequest> BuildFromFile(const std::string& content, flags::scheduledtest::TestCreateFlags f = {}) {
    fs_->files["def.json"] = content;
    f.FromFile = "def.json";
    return Build(f);
  }
  static std::string Json(const ScheduledTestRequest& r) {
    auto json = apiclient::MarshalJSON(r);
    // A marshalling failure becomes text, so a comparison fails with the reason shown instead of
    // dereferencing a failed result.
    return json.ok() ? *json : "marshal failed: " + json.error().Message();
  }

  std::shared_ptr<FakeFilesystem> fs_ = std::make_shared<FakeFilesystem>();
};

// Sets just the five values that StructureCheck shows to be required, so a test can blank or add
// one and know what caused the outcome.
flags::scheduledtest::TestCreateFlags APIOptions(const std::string& script = "x") {
  flags::scheduledtest::TestCreateFlags f;
  f.TestType = enums::TestType(enums::TestType::kAPI);
  f.TestName = "N";
  f.DivisionID = 1;
  f.ProductID = 2;
  f.TestScript = script;
  return f;
}

TEST_F(BuilderTest, OptionsOnly) {
  auto built = Build(APIOptions());
  ASSERT_TRUE(built.ok()) << built.error().Message();
  // startTime stays empty although a clock was supplied, and monitor and status are empty objects.
  // A build from a file does take the clock's time.
  EXPECT_EQ(Json(*built), R"({"divisionId":1,"monitor":{},"name":"N","productId":2,"startTime":"","status":{},)"
                          R"("testRequestData":{"requestData":"x","testId":0},"testType":{"id":9,"name":"API"}})");
}

TEST_F(BuilderTest, EveryBasicOption) {
  auto f = APIOptions();
  f.MonitorType = enums::MonitorType(18);
  f.TestDescription = "d";
  f.FolderID = 4;
  f.Status = enums::StatusType(1);
  // The optional must be emplaced before Set can parse into it. The +02:00 offset is converted, so
  // 07:08:09 is expected as 05:08:09Z.
  ASSERT_TRUE(f.StartTime.emplace().Set("2031-05-06T07:08:09+02:00").ok());
  ASSERT_TRUE(f.EndTime.emplace().Set("2032-01-01T00:00:00Z").ok());
  auto built = Build(f);
  ASSERT_TRUE(built.ok()) << built.error().Message();
  EXPECT_EQ(Json(*built),
            R"({"description":"d","divisionId":1,"endTime":"2032-01-01T00:00:00Z","folderId":4,)"
            R"("monitor":{"id":18,"name":"Chrome"},"name":"N","productId":2,"startTime":"2031-05-06T05:08:09Z",)"
            R"("status":{"id":1,"name":"Inactive"},"testRequestData":{"requestData":"x","testId":0},)"
            R"("testType":{"id":9,"name":"API"}})");
}

// A pair is removed only when the first and last characters are the same quote and are two
// separate characters: a lone quote and the mixed "a' stay whole, and '"a"' loses just its outer
// pair. The script '' becomes empty and the build still succeeds.
TEST_F(BuilderTest, ScriptLosesOnePairOfEnclosingQuotes) {
  const std::pair<std::string, std::string> cases[] = {{"\"abc\"", "abc"}, {"'abc'", "abc"}, {"\"", "\""},
                                                       {"''", ""},         {"\"a'", "\"a'"}, {"'\"a\"'", "\"a\""}};
  for (const auto& [script, want] : cases) {
    auto built = Build(APIOptions(script));
    ASSERT_TRUE(built.ok()) << script;
    EXPECT_EQ(*built->TestRequestData->RequestData.Get(), want) << script;
  }
}

// Three layers meet here. The skeleton supplies what the file lacks (empty monitor and status,
// testId 0, the clock's start time), the file's values go over it, and given options go over both.
// The file's id 555 comes out as 0, and its explicit null description stays null instead of being
// dropped.
TEST_F(BuilderTest, FileIsMergedWithSkeletonAndOptionsOverIt) {
  auto built =
      BuildFromFile(R"({"id":555,"name":"F","description":null,"divisionId":3,"productId":4,"testType":{"name":"api"},)"
                    R"("testRequestData":{"requestData":"old","transactionScriptType":{"id":3}}})");
  ASSERT_TRUE(built.ok()) << built.error().Message();
  EXPECT_EQ(Json(*built), R"({"description":null,"divisionId":3,"id":0,"monitor":{},"name":"F","productId":4,)"
                          R"("startTime":"2026-01-01T00:00:00Z","status":{},)"
                          R"("testRequestData":{"requestData":"old","testId":0,"transactionScriptType":{"id":3}},)"
                          R"("testType":{"name":"api"}})");

  auto f = flags::scheduledtest::TestCreateFlags{};
  // The script option may replace only requestData. The file's testId 77 and script type 3 must
  // survive, so the nested object cannot simply be rebuilt from the options.
  f.TestScript = "new";
  ASSERT_TRUE(f.StartTime.emplace().Set("2031-01-01T00:00:00Z").ok());
  auto overridden = BuildFromFile(
      R"({"name":"F","divisionId":3,"productId":4,"startTime":"2020-01-01T00:00:00Z","testType":{"id":25},)"
      R"("testRequestData":{"testId":77,"requestData":"old","transactionScriptType":{"id":3}}})",
      f);
  ASSERT_TRUE(overridden.ok()) << overridden.error().Message();
  EXPECT_EQ(overridden->StartTime, "2031-01-01T00:00:00Z");
  // Searching for one contiguous fragment leaves the rest of the JSON open, yet still fails if
  // another key turns up inside testRequestData.
  EXPECT_EQ(Json(*overridden)
                    .find(R"("testRequestData":{"requestData":"new","testId":77,"transactionScriptType":{"id":3}})") !=
                std::string::npos,
            true)
      << Json(*overridden);
}

TEST_F(BuilderTest, FileStartTimeIsKept) {
  auto built = BuildFromFile(R"({"name":"F","divisionId":3,"productId":4,"startTime":"2020-01-01T00:00:00Z",)"
                             R"("testType":{"id":9},"testRequestData":{"requestData":"s"}})");
  ASSERT_TRUE(built.ok()) << built.error().Message();
  // The file's time lies before the clock's 2026 and is neither replaced nor rejected for that.
  EXPECT_EQ(built->StartTime, "2020-01-01T00:00:00Z");
}

// Success gives an empty list and a different error kind gives a one-line list, so comparing with
// the expected issues also proves that the build failed and failed in the right way.
std::vector<std::string> Issues(const Result<ScheduledTestRequest>& built) {
  if (built.ok()) return {};
  const auto* input = built.error().As<types::InputErrors>();
  if (input == nullptr) return {"not an InputErrors: " + built.error().Message()};
  EXPECT_EQ(input->Command, nullptr);
  EXPECT_FALSE(input->ShowUsage);
  return input->Issues;
}

TEST_F(BuilderTest, StructureCheck) {
  // The vectors compare in order, so this fixes the sequence of the messages as well as the fact
  // that all problems are reported together.
  EXPECT_EQ(Issues(BuildFromFile("{}")),
            (std::vector<std::string>{"a valid test type must be specified", "a test name must be specified",
                                      "a division ID must be specified", "a product ID must be specified",
                                      "a test script must be specified"}));
  EXPECT_EQ(Issues(BuildFromFile(R"({"name":"F","divisionId":1,"productId":2,"testType":{"id":9}})")),
            (std::vector<std::string>{"a test script must be specified"}));
  // A testType object with neither id nor name counts as missing, whereas the merge test passes
  // with just the name "api".
  EXPECT_EQ(Issues(BuildFromFile(R"({"name":"F","divisionId":1,"productId":2,"testType":{},)"
                                 R"("testRequestData":{"requestData":"s"}})")),
            (std::vector<std::string>{"a valid test type must be specified"}));
  auto f = APIOptions();
  // An empty name given as an option is reported like an absent one.
  f.TestName = "";
  EXPECT_EQ(Issues(Build(f)), (std::vector<std::string>{"a test name must be specified"}));
}

TEST_F(BuilderTest, FileFailures) {
  struct Case {
    const char* name;
    std::optional<std::string> content;  // absent: no such file
    std::optional<Error> read_error;
    std::string want_prefix;
  };
  // The prefixes separate two stages. Malformed text and the array [1] fail in parsing, while an
  // unknown key or a numeric name is valid JSON and fails when mapped onto the model, so unknown
  // keys are rejected, not ignored.
  const Case cases[] = {
      {"missing file", std::nullopt, std::nullopt, "specified file does not exist: def.json"},
      {"unreadable", "{}", Error::New("permission denied"), "failed to read specified file: permission denied"},
      {"not JSON", "{oops", std::nullopt, "failed to parse file content: "},
      {"not an object", "[1]", std::nullopt, "failed to parse file content: "},
      {"unknown key", R"({"name":"F","legacyField":1})", std::nullopt, "failed to unmarshal into model: "},
      {"wrong type", R"({"name":5})", std::nullopt, "failed to unmarshal into model: "},
  };
  for (const auto& c : cases) {
    // A fresh filesystem keeps the file and read error of one case out of the next. Build reads
    // fs_ at call time and so picks up the new one.
    fs_ = std::make_shared<FakeFilesystem>();
    if (c.content) fs_->files["def.json"] = *c.content;
    fs_->read_error = c.read_error;
    flags::scheduledtest::TestCreateFlags f;
    f.FromFile = "def.json";
    auto built = Build(f);
    ASSERT_FALSE(built.ok()) << c.name;
    // rfind with position 0 matches only at the start, which leaves the parser's own wording after
    // the prefix free to vary.
    EXPECT_EQ(built.error().Message().rfind(c.want_prefix, 0), 0u) << c.name << ": " << built.error().Message();
  }
  // The remaining options are complete, so this build would succeed if an empty path were taken to
  // mean that no file was given.
  flags::scheduledtest::TestCreateFlags empty_path = APIOptions();
  empty_path.FromFile = "";
  auto built = Build(empty_path);
  ASSERT_FALSE(built.ok());
  EXPECT_EQ(built.error().Message(), "specified file does not exist: ");
}

TEST_F(BuilderTest, RequestSettings) {
  auto f = APIOptions();
  f.AuthenticationType = enums::AuthenticationType(1);
  f.PasswordIDs = std::vector<types::Int>{7};
  f.CertificateIDs = std::vector<types::Int>{5};
  auto built = Build(f);
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(*apiclient::MarshalJSON(*built->RequestSettings),
            R"({"authentication":{"authenticationMethodType":{"id":1,"name":"Basic"},"passwordIds":[7]},)"
            R"("libraryCertificateIds":[5]})");

  // Token IDs leave the file's authentication alone; headers replace the file's list.
  flags::scheduledtest::TestCreateFlags over;
  over.TokenIDs = std::vector<types::Int>{4, 5};
  over.AuthenticationType = enums::AuthenticationType(2);  // alone it changes nothing
  over.CustomHeaders.emplace();
  ASSERT_TRUE(over.CustomHeaders->Set("X-One=1").ok());
  // The value keeps its comma: "a,b" is one header value, not two entries.
  ASSERT_TRUE(over.CustomHeaders->Set("X-Two=a,b").ok());
  auto merged = BuildFromFile(
      R"({"name":"F","divisionId":1,"productId":2,"testType":{"id":9},"testRequestData":{"requestData":"s"},)"
      R"("requestSettings":{"authentication":{"userName":"svc","passwordIds":[1]},)"
      R"("httpHeaderRequests":[{"headerName":"Old","requestValue":"o"}]}})",
      over);
  ASSERT_TRUE(merged.ok()) << merged.error().Message();
  // Both new headers get header type 11 and appear in the order they were set. The token IDs land
  // beside the authentication object, not inside it.
  EXPECT_EQ(*apiclient::MarshalJSON(*merged->RequestSettings),
            R"({"authentication":{"passwordIds":[1],"userName":"svc"},"httpHeaderRequests":[)"
            R"({"headerName":"X-One","requestHeaderType":{"id":11},"requestValue":"1"},)"
            R"({"headerName":"X-Two","requestHeaderType":{"id":11},"requestValue":"a,b"}],"tokenIds":[4,5]})");
}

TEST_F(BuilderTest, SetRequestSettingsTouchesOnlyGivenParts) {
  RequestSettings settings;
  settings.TokenIds = std::vector<int32_t>{9};
  // An authentication type without credentials creates no authentication object, and the absent
  // token argument leaves the existing list {9} in place.
  SetRequestSettings({}, {}, settings, {}, {}, types::ValueOf(enums::AuthenticationType(1)));
  EXPECT_FALSE(settings.Authentication.has_value());
  EXPECT_EQ(settings.TokenIds, (std::vector<int32_t>{9}));

  SetRequestSettings({}, {}, settings, {}, types::ValueOf(types::CustomHeaderMap()), {});
  EXPECT_FALSE(settings.HttpHeaderRequests.has_value()) << "an empty header map gives no list";
}

}  // namespace
}  // namespace ml::builder::scheduledtest
