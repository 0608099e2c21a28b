// What a wait writes down: the printed document, the JUnit report, the step
// summary, and text made safe for XML.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "internal/io/atomic_file.h"
#include "internal/jsonx/value.h"
#include "internal/report/junit_report.h"
#include "internal/report/step_summary.h"
#include "internal/report/wait_document.h"
#include "internal/report/xml_text.h"

namespace ml::report {
namespace {

using namespace std::chrono_literals;

WaitReport Sample() {
  WaitReport report;
  report.instant_test_id = 9007199254740993;  // not a double: must be written exactly
  report.result = WaitResult::kFailed;
  report.elapsed = 15200ms;
  report.started_at = std::chrono::system_clock::time_point(std::chrono::seconds(1772366405));
  report.pending_reason = "the wait timed out after 10m";
  NodeReport passed;
  passed.id = 101;
  passed.name = "New York";
  passed.result = NodeResult::kPassed;
  passed.instant_test_status = "Completed";
  passed.results_json = R"({"instantTestStatus":"Completed"})";
  passed.elapsed = 12400ms;
  NodeReport failed;
  failed.id = 102;
  failed.name = "Chi<ca>go & \"co\"";
  failed.result = NodeResult::kFailed;
  failed.instant_test_status = "Failed";
  failed.error_message = "Bad | thing\n<b>";
  failed.failure_reason = "Bad | thing\n<b>";
  failed.elapsed = 15s;
  NodeReport pending;
  pending.id = 103;
  pending.elapsed = 15200ms;
  report.nodes = {passed, failed, pending};
  return report;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(WaitDocumentTest, WritesTheSummaryWithSortedKeys) {
  EXPECT_EQ(WaitDocument(Sample()),
            R"({"instantTestId":9007199254740993,"nodes":[)"
            R"({"errorMessage":"","id":101,"instantTestStatus":"Completed","name":"New York","result":"passed",)"
            R"("results":{"instantTestStatus":"Completed"}},)"
            R"({"errorMessage":"Bad | thing\n\u003cb\u003e","id":102,"instantTestStatus":"Failed",)"
            R"("name":"Chi\u003cca\u003ego \u0026 \"co\"","result":"failed","results":null},)"
            R"({"errorMessage":"","id":103,"instantTestStatus":null,"name":null,"result":"pending","results":null}],)"
            R"("result":"failed"})");
  EXPECT_TRUE(jsonx::Parse(WaitDocument(Sample())).ok());
  for (auto [result, text] : {std::pair{WaitResult::kPassed, "passed"}, std::pair{WaitResult::kTimedOut, "timedOut"},
                              std::pair{WaitResult::kInterrupted, "interrupted"}}) {
    WaitReport report;
    report.result = result;
    EXPECT_EQ(WaitDocument(report), std::string(R"({"instantTestId":0,"nodes":[],"result":")") + text + "\"}");
  }
}

TEST(XMLTextTest, EscapesMarkupAndReplacesWhatXMLCannotHold) {
  struct Case {
    std::string in;
    std::string text;
    std::string attribute;
  };
  const Case cases[] = {
      {"a<b>&c", "a&lt;b&gt;&amp;c", "a&lt;b&gt;&amp;c"},
      {"\"q\" 'a'", "\"q\" 'a'", "&quot;q&quot; &apos;a&apos;"},
      {"x\ty\nz\r", "x\ty\nz&#13;", "x&#9;y&#10;z&#13;"},
      {std::string("nul\0bell\x07"
                   "esc\x1b",
                   13),
       "nul\xef\xbf\xbd"
       "bell\xef\xbf\xbd"
       "esc\xef\xbf\xbd",
       "nul\xef\xbf\xbd"
       "bell\xef\xbf\xbd"
       "esc\xef\xbf\xbd"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
       "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"bad \xff byte", "bad \xef\xbf\xbd byte", "bad \xef\xbf\xbd byte"},
      {"cut \xe2\x82", "cut \xef\xbf\xbd\xef\xbf\xbd", "cut \xef\xbf\xbd\xef\xbf\xbd"},
      {"overlong \xc0\xaf", "overlong \xef\xbf\xbd\xef\xbf\xbd", "overlong \xef\xbf\xbd\xef\xbf\xbd"},
      {"surrogate \xed\xa0\x80", "surrogate \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd",
       "surrogate \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"nonchar \xef\xbf\xbe", "nonchar \xef\xbf\xbd", "nonchar \xef\xbf\xbd"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XMLText(c.in), c.text) << c.in;
    EXPECT_EQ(XMLAttribute(c.in), c.attribute) << c.in;
  }
}

TEST(StepSummaryTest, ServiceTextsReachTheCellWithoutControlCharacters) {
  WaitReport report = Sample();
  report.nodes[0].name = "New\x1b[2JYork\xc2\x9b";
  report.nodes[1].failure_reason = "over\rwritten\n::error::forged \xe2\x80\xae\x07";
  const std::string markdown = StepSummaryMarkdown(report);
  EXPECT_NE(markdown.find("| Node 101 (New\\\\x1b\\[2JYork\\\\u009b) |"), std::string::npos) << markdown;
  EXPECT_NE(markdown.find("| over written ::error::forged \\\\u202e\\\\x07 |"), std::string::npos) << markdown;
}

TEST(JUnitReportTest, OneSuiteOneCasePerNode) {
  EXPECT_EQ(JUnitXML(Sample()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<testsuites name=\"marrowlake-cli\" tests=\"3\" failures=\"1\" errors=\"0\" skipped=\"1\" "
            "time=\"15.200\">\n"
            "  <testsuite name=\"Instant test 9007199254740993\" tests=\"3\" failures=\"1\" errors=\"0\" "
            "skipped=\"1\" time=\"15.200\" timestamp=\"2026-03-01T12:00:05\">\n"
            "    <properties>\n"
            "      <property name=\"instantTestId\" value=\"9007199254740993\"/>\n"
            "      <property name=\"result\" value=\"failed\"/>\n"
            "    </properties>\n"
            "    <testcase classname=\"Instant test 9007199254740993\" name=\"New York (node 101)\" "
            "time=\"12.400\"/>\n"
            "    <testcase classname=\"Instant test 9007199254740993\" "
            "name=\"Chi&lt;ca&gt;go &amp; &quot;co&quot; (node 102)\" time=\"15.000\">\n"
            "      <failure message=\"Bad | thing&#10;&lt;b&gt;\" type=\"Failed\">Bad | thing\n&lt;b&gt;</failure>\n"
            "    </testcase>\n"
            "    <testcase classname=\"Instant test 9007199254740993\" name=\"node 103\" time=\"15.200\">\n"
            "      <skipped message=\"no result yet: the wait timed out after 10m\"/>\n"
            "    </testcase>\n"
            "  </testsuite>\n"
            "</testsuites>\n");
}

class ReportFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("ml-report-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    ::unsetenv("GITHUB_STEP_SUMMARY");
  }
  std::filesystem::path folder;
};

TEST_F(ReportFileTest, TheJUnitReportReplacesTheOldOneWhole) {
  const std::string path = (folder / "report.xml").string();
  { std::ofstream(path) << "old report, much longer than nothing at all\n"; }
  ASSERT_TRUE(WriteJUnitReport(path, Sample()).ok());
  EXPECT_EQ(ReadFile(path), JUnitXML(Sample()));
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 1u);  // no temporary file left behind
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_NE(info.st_mode & S_IRUSR, 0u);

  Status missing = WriteJUnitReport((folder / "no" / "report.xml").string(), Sample());
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().Message().find("/no/.report.xml.tmp."), std::string::npos) << missing.error().Message();
}

TEST_F(ReportFileTest, TheStepSummaryIsAppendedWhenTheVariableNamesAFile) {
  ASSERT_TRUE(AppendStepSummary(Sample()).ok());  // unset: nothing to do
  const std::string path = (folder / "summary.md").string();
  { std::ofstream(path) << "earlier\n"; }
  ::setenv("GITHUB_STEP_SUMMARY", path.c_str(), 1);
  ASSERT_TRUE(AppendStepSummary(Sample()).ok());
  EXPECT_EQ(ReadFile(path),
            "earlier\n"
            "### Instant test 9007199254740993: failed after 15.2s\n\n"
            "| Node | Result | Time | Error |\n"
            "| --- | --- | --- | --- |\n"
            "| Node 101 (New York) | passed | 12.4s |  |\n"
            "| Node 102 (Chi&lt;ca&gt;go &amp; \"co\") | failed | 15.0s | Bad \\| thing &lt;b&gt; |\n"
            "| Node 103 | pending |  |  |\n\n");
  ::setenv("GITHUB_STEP_SUMMARY", (folder / "none" / "x.md").c_str(), 1);
  EXPECT_FALSE(AppendStepSummary(Sample()).ok());
}

}  // namespace
}  // namespace ml::report
