// What a wait writes down: the printed document, the JUnit report, the step
// summary, and text made safe for XML.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "internal/io/atomic_file.h"
#include "internal/io/report_file.h"
#include "internal/jsonx/value.h"
#include "internal/log/secret_mask.h"
#include "internal/report/junit_report.h"
#include "internal/report/step_summary.h"
#include "internal/report/wait_document.h"

namespace ml::report {
namespace {

using namespace std::chrono_literals;

// The report shared by the tests below has one node in each state, and the whole-text comparisons
// depend on its exact values. Each test gets its own copy and may change it freely. Changing a
// value here means changing the expected JSON, XML and Markdown too.
WaitReport Sample() {
  WaitReport report;
  report.instant_test_id = 9007199254740993;  // not a double: must be written exactly
  report.result = WaitResult::kFailed;
  report.elapsed = 15200ms;
  // These seconds since the epoch are 2026-03-01T12:00:05 UTC, the start time expected in the
  // JUnit report.
  report.started_at = std::chrono::system_clock::time_point(std::chrono::seconds(1772366405));
  report.stop = WaitStop::kTimedOut;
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
  // The name and the error hold markup, quotes, a pipe and a line feed, so that JSON, XML and
  // Markdown each have something to escape in their own way.
  failed.name = "Chi<ca>go & \"co\"";
  failed.result = NodeResult::kFailed;
  failed.instant_test_status = "Failed";
  failed.error_message = "Bad | thing\n<b>";
  failed.failure_reason = "Bad | thing\n<b>";
  failed.failure_type = "errorMessage";
  failed.elapsed = 15s;
  // Name, status and result are left at their defaults, which covers the null fields of the
  // document and the "pending" result.
  NodeReport pending;
  pending.id = 103;
  pending.elapsed = 15200ms;
  report.nodes = {passed, failed, pending};
  return report;
}

// A file that cannot be opened reads as an empty string, so a missing report shows up as a failed
// comparison.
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
  // Since the results text is put in as it stands, the finished document is parsed again to show
  // that it is still valid JSON.
  EXPECT_TRUE(jsonx::Parse(WaitDocument(Sample())).ok());
  // The failed result is covered by the sample, so the loop takes the other three, with an empty
  // report whose nodes must be [] and not null.
  for (auto [result, text] : {std::pair{WaitResult::kPassed, "passed"}, std::pair{WaitResult::kTimedOut, "timedOut"},
                              std::pair{WaitResult::kInterrupted, "interrupted"}}) {
    WaitReport report;
    report.result = result;
    EXPECT_EQ(WaitDocument(report), std::string(R"({"instantTestId":0,"nodes":[],"result":")") + text + "\"}");
  }
}

TEST(WaitReportTest, TheTokenEchoedByTheServiceReachesNoReport) {
  constexpr const char* kToken = "tok-SECRET-123456";
  // The secret store is shared by the whole process: WithSecretsMasked finds the token there
  // without being handed it.
  log::Secrets().Add(kToken);
  WaitReport report = Sample();
  report.subject.test_name = std::string("https://example.com/?t=") + kToken;
  report.nodes[1].name = std::string("leak ") + kToken;
  report.nodes[1].error_message = std::string("denied for ") + kToken;
  report.nodes[1].failure_reason = report.nodes[1].error_message;
  // The token also sits inside raw JSON text, where masking has to leave the document well formed
  // around it.
  report.nodes[1].results_json = std::string(R"({"errorMessage":"denied for )") + kToken + R"("})";
  report.nodes[2].result_link = std::string("https://example.com/r/") + kToken;
  const WaitReport masked = WithSecretsMasked(report);
  // Clearing before anything is written shows that the masked copy itself is free of the token and
  // that the writers need no store. It also keeps the token from affecting later tests.
  log::Secrets().Clear();
  const std::string written[] = {JUnitXML(masked), StepSummaryMarkdown(masked), WaitDocument(masked)};
  // Each output must lack the token and still contain the mark, so a writer that merely dropped
  // the text would fail as well.
  for (const std::string& text : written) {
    EXPECT_EQ(text.find(kToken), std::string::npos) << text;
    EXPECT_NE(text.find("SECRET"), std::string::npos) << text;
  }
  // Nothing else changes.
  EXPECT_EQ(masked.nodes[1].name, "leak [SECRET]");
  // With the store now empty, masking must leave an ordinary report exactly as it was.
  EXPECT_EQ(JUnitXML(WithSecretsMasked(Sample())), JUnitXML(Sample()));
}

TEST(XMLTextTest, EscapesMarkupAndReplacesWhatXMLCannotHold) {
  struct Case {
    // The input is a std::string because one case contains a NUL byte, which would end a C string
    // early.
    std::string in;
    std::string text;
    std::string attribute;
  };
  // Attributes also escape quotes, tabs and line feeds, because an XML parser turns raw whitespace
  // in an attribute into spaces. A carriage return is escaped in both forms, since parsers read a
  // raw one as a line feed. Broken UTF-8 gives one U+FFFD per byte: the cut sequence e2 82 becomes
  // two, the surrogate ed a0 80 three. U+FFFE is well-formed UTF-8 that XML forbids, so its three
  // bytes give just one.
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
  // The bytes c2 9b are U+009B, a control character outside ASCII that terminals may take as the
  // start of an escape sequence, just like ESC followed by a bracket.
  report.nodes[0].name = "New\x1b[2JYork\xc2\x9b";
  report.nodes[1].failure_reason = "over\rwritten\n::error::forged \xe2\x80\xae\x07";
  const std::string markdown = StepSummaryMarkdown(report);
  // Two steps show here: the control character first becomes the visible text \x1b, then Markdown
  // escaping doubles its backslash and puts one before the bracket.
  EXPECT_NE(markdown.find("| Node 101 (New\\\\x1b\\[2JYork\\\\u009b) |"), std::string::npos) << markdown;
  // Carriage return and line feed become spaces, which keeps the table row whole and leaves
  // "::error::" inside it instead of at the start of a line. The right-to-left override U+202E is
  // spelled out too, as it would reorder the text shown.
  EXPECT_NE(markdown.find("| over written ::error::forged \\\\u202e\\\\x07 |"), std::string::npos) << markdown;
}

TEST(JUnitReportTest, OneSuiteOneCasePerNode) {
  // The whole text is compared, so attribute order and indentation count. Times are seconds with
  // three decimals. The finish is start plus elapsed, 12:00:05 + 15.2s, cut to 12:00:20. The same
  // error appears twice under different rules: its line feed is &#10; in the message attribute and
  // a real line break in the element body. The pending node makes up the one error.
  EXPECT_EQ(
      JUnitXML(Sample()),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<testsuites name=\"marrowlake-cli\" tests=\"3\" failures=\"1\" errors=\"1\" time=\"15.200\">\n"
      "  <testsuite name=\"Instant test 9007199254740993\" tests=\"3\" failures=\"1\" errors=\"1\" "
      "skipped=\"0\" time=\"15.200\" timestamp=\"2026-03-01T12:00:05\">\n"
      "    <properties>\n"
      "      <property name=\"instantTestId\" value=\"9007199254740993\"/>\n"
      "      <property name=\"result\" value=\"failed\"/>\n"
      "      <property name=\"startedAt\" value=\"2026-03-01T12:00:05Z\"/>\n"
      "      <property name=\"finishedAt\" value=\"2026-03-01T12:00:20Z\"/>\n"
      "    </properties>\n"
      "    <testcase classname=\"Instant test 9007199254740993\" name=\"New York (node 101)\" "
      "time=\"12.400\"/>\n"
      "    <testcase classname=\"Instant test 9007199254740993\" "
      "name=\"Chi&lt;ca&gt;go &amp; &quot;co&quot; (node 102)\" time=\"15.000\">\n"
      "      <failure message=\"Bad | thing&#10;&lt;b&gt;\" type=\"errorMessage\">Bad | thing\n&lt;b&gt;</failure>\n"
      "    </testcase>\n"
      "    <testcase classname=\"Instant test 9007199254740993\" name=\"node 103\" time=\"15.200\">\n"
      "      <error message=\"no result: the wait timed out after 10m\" type=\"timeout\">no result: the wait "
      "timed out after 10m</error>\n"
      "    </testcase>\n"
      "  </testsuite>\n"
      "</testsuites>\n");
}

// A node without a result is an error when the wait failed the pipeline on
// its own account (time, an error), and skipped when it was cut short.
TEST(JUnitReportTest, NodesWithoutAResultCountAsTheWaitEnded) {
  struct Case {
    WaitStop stop;
    std::string reason;
    std::string counts;
    std::string element;
  };
  // Running out of time and being told not to ask again both get the type "timeout", while a
  // failed wait gets "error". The two early stops produce a skipped element and leave the error
  // count at 0.
  const Case cases[] = {
      {WaitStop::kTimedOut, "the wait timed out after 10m", "failures=\"1\" errors=\"1\" skipped=\"0\"",
       "<error message=\"no result: the wait timed out after 10m\" type=\"timeout\">"},
      {WaitStop::kNoMoreAsks, "the service asked not to be asked again", "errors=\"1\" skipped=\"0\"",
       "<error message=\"no result: the service asked not to be asked again\" type=\"timeout\">"},
      {WaitStop::kError, "the wait ended on an error: 401 Unauthorized", "errors=\"1\" skipped=\"0\"",
       "<error message=\"no result: the wait ended on an error: 401 Unauthorized\" type=\"error\">"},
      {WaitStop::kInterrupted, "the wait was interrupted", "errors=\"0\" skipped=\"1\"",
       "<skipped>no result: the wait was interrupted</skipped>"},
      {WaitStop::kFailFast, "the wait stopped at the first failed node", "errors=\"0\" skipped=\"1\"",
       "<skipped>no result: the wait stopped at the first failed node</skipped>"},
  };
  for (const Case& c : cases) {
    WaitReport report = Sample();
    report.stop = c.stop;
    report.pending_reason = c.reason;
    const std::string xml = JUnitXML(report);
    // The counts text includes skipped, which only the testsuite element carries, so a match here
    // speaks for the suite and not for the total.
    EXPECT_NE(xml.find(c.counts), std::string::npos) << xml;
    EXPECT_NE(xml.find(c.element), std::string::npos) << xml;
    // The total has no skipped count: one reader's schema has none there.
    EXPECT_NE(xml.find("<testsuites name=\"marrowlake-cli\" tests=\"3\" failures=\"1\" errors="), std::string::npos);
    EXPECT_EQ(xml.find("<testsuites name=\"marrowlake-cli\" tests=\"3\" failures=\"1\" errors=\"0\" skipped"),
              std::string::npos);
  }
}

TEST(JUnitReportTest, TheSuiteIsNamedAfterTheTestAndLinksTheResults) {
  struct Case {
    WaitSubject subject;
    std::string suite;
  };
  // The name falls back step by step: the scheduled test's id, then the kind of test with its
  // address, then the kind alone, and finally the instant test's own id.
  const Case cases[] = {
      {{5, "", ""}, "Scheduled test 5"},
      {{std::nullopt, "API", "https://example.com/health"}, "API test https://example.com/health"},
      {{std::nullopt, "Playwright", ""}, "Playwright test"},
      {{std::nullopt, "", ""}, "Instant test 9007199254740993"},
  };
  for (const Case& c : cases) {
    WaitReport report = Sample();
    report.subject = c.subject;
    const std::string xml = JUnitXML(report);
    EXPECT_NE(xml.find("<testsuite name=\"" + c.suite + "\""), std::string::npos) << xml;
    // The suite name is repeated as the classname of each case, so the two must change together.
    EXPECT_NE(xml.find("<testcase classname=\"" + c.suite + "\" name=\"New York (node 101)\""), std::string::npos);
  }
  WaitReport report = Sample();
  report.subject.test_id = 5;
  report.nodes[0].result_link = "https://results.example/r/1?a=b&c=d";
  const std::string xml = JUnitXML(report);
  // Subject and links are written as properties. The link's key ends in the node id, which keeps
  // several nodes apart, and the ampersand in its address has to be escaped.
  EXPECT_NE(xml.find("<property name=\"testId\" value=\"5\"/>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<property name=\"resultLink.101\" value=\"https://results.example/r/1?a=b&amp;c=d\"/>"),
            std::string::npos)
      << xml;
}

// Gives each test a scratch folder of its own and takes it away afterwards, together with the
// summary variable that some tests set.
class ReportFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side apart. Tests in one process reuse
    // the same path, so each relies on the clean-up of the one before it.
    folder = std::filesystem::temp_directory_path() / ("ml-report-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  // Runs even when an ASSERT has left the test early, so neither files nor the environment
  // variable reach the next test.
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
  // The old text is there so that leftovers of it, or an append, would break this comparison.
  EXPECT_EQ(ReadFile(path), JUnitXML(Sample()));
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 1u);  // no temporary file left behind
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_NE(info.st_mode & S_IRUSR, 0u);
  // A file replaced keeps its permissions.
  ASSERT_EQ(::chmod(path.c_str(), 0440), 0);
  // Mode 0440 denies writing even to the owner, yet the write must succeed and the mode must
  // survive it. Replacing a name needs write permission on the folder, not on the old file.
  ASSERT_TRUE(WriteJUnitReport(path, Sample()).ok());
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also holds and leaves the permission, set-id
  // and sticky bits.
  EXPECT_EQ(info.st_mode & 07777, 0440u);

  // A missing folder is reported as a failure that names the folder.
  Status missing = WriteJUnitReport((folder / "no" / "report.xml").string(), Sample());
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().Message().find("/no\" does not exist"), std::string::npos) << missing.error().Message();
}

// A legal name near the longest allowed still leaves room for the temporary one.
TEST_F(ReportFileTest, ALongestNameIsWrittenToo) {
  // 246 + 4 makes a name of 250 bytes, and common file systems allow 255. A temporary name built
  // by adding more than five bytes to this one would be refused.
  const std::string path = (folder / (std::string(246, 'r') + ".xml")).string();
  ASSERT_TRUE(WriteJUnitReport(path, Sample()).ok());
  EXPECT_EQ(ReadFile(path), JUnitXML(Sample()));
}

TEST_F(ReportFileTest, ALinkIsFollowedAndItsTargetReplaced) {
  std::filesystem::create_directories(folder / "real");
  const std::string target = (folder / "real" / "report.xml").string();
  { std::ofstream(target) << "old"; }
  // The link text is relative, so it has to be resolved against the folder holding the link and
  // not against the working directory.
  std::filesystem::create_symlink("real/report.xml", folder / "link.xml");
  ASSERT_TRUE(WriteJUnitReport((folder / "link.xml").string(), Sample()).ok());
  // Replacing the path directly would have turned the link into a regular file and left the target
  // with its old text.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.xml"));
  EXPECT_EQ(ReadFile(target), JUnitXML(Sample()));
  // A link to a name not yet taken creates its target.
  std::filesystem::create_symlink("real/new.xml", folder / "dangling.xml");
  ASSERT_TRUE(WriteJUnitReport((folder / "dangling.xml").string(), Sample()).ok());
  EXPECT_EQ(ReadFile((folder / "real" / "new.xml").string()), JUnitXML(Sample()));
}

// Never replaced by a file: a device is written where it is, other kinds refused.
TEST_F(ReportFileTest, WhatIsNotARegularFileIsNeverReplaced) {
  // Only the target is resolved here, nothing is written: replacing /dev/null by a regular file
  // would harm the whole system if run as root.
  auto null_device = io::ResolveReportTarget("/dev/null");
  ASSERT_TRUE(null_device.ok());
  EXPECT_EQ(null_device->how, io::ReportWrite::kInPlace);
  // Nobody reads this pipe, and opening such a pipe for writing normally blocks, so the refusal
  // has to come before any plain open.
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink(folder / "pipe", folder / "to-pipe");
  struct Case {
    std::string path;
    std::string why;
  };
  // The link to the pipe must give the same reason as the pipe itself, so the kind is judged after
  // following links. The path ending in a slash has no last name to write to.
  const Case cases[] = {
      {(folder / "pipe").string(), "is a named pipe"},
      {(folder / "to-pipe").string(), "is a named pipe"},
      {folder.string(), "is a folder"},
      {(folder / "dir" / "").string(), "is not a file name"},
  };
  // A pipe reached through the system's own links (/dev/stdout in a pipeline)
  // names no path a link could be followed to by hand.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::vector<Case> more(std::begin(cases), std::end(cases));
  // The write end is still open in this process, so its /proc entry leads to a live pipe.
  more.push_back({"/proc/self/fd/" + std::to_string(ends[1]), "is a named pipe"});
  // A folder a new file cannot be made in, unless this runs as root, whom nothing stops.
  std::filesystem::create_directories(folder / "locked");
  ASSERT_EQ(::chmod((folder / "locked").c_str(), 0555), 0);
  if (::geteuid() != 0) more.push_back({(folder / "locked" / "report.xml").string(), "cannot be written to"});
  for (const Case& c : more) {
    Status written = WriteJUnitReport(c.path, Sample());
    ASSERT_FALSE(written.ok()) << c.path;
    EXPECT_NE(written.error().Message().find(c.why), std::string::npos) << written.error().Message();
  }
  ::close(ends[0]);
  ::close(ends[1]);
  // The file standard output goes to (`--junit out.txt > out.txt`).
  const std::string printed = (folder / "printed.txt").string();
  // Standard output is saved, pointed at the file for this single call, then put back, so the path
  // and the descriptor name the same file when the target is checked.
  const int saved = ::dup(STDOUT_FILENO);
  const int file = ::open(printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(file, 0);
  ::dup2(file, STDOUT_FILENO);
  // The status is only stored here and checked after standard output is restored, so a failure
  // message reaches the real output and not printed.txt.
  Status onto_output = WriteJUnitReport(printed, Sample());
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(file);
  ASSERT_FALSE(onto_output.ok());
  EXPECT_NE(onto_output.error().Message().find("is the file standard output goes to"), std::string::npos)
      << onto_output.error().Message();
  ::chmod((folder / "locked").c_str(), 0755);
  struct stat info {};
  // lstat looks at the path itself. Still finding a pipe shows that neither refused write, direct
  // or through the link, put a file in its place.
  ASSERT_EQ(::lstat((folder / "pipe").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  // The link points to itself, so following it has no end. Resolving must give up with an error
  // instead of looping.
  std::filesystem::create_symlink("loop", folder / "loop");
  EXPECT_FALSE(io::ResolveReportTarget((folder / "loop").string()).ok());
}

TEST_F(ReportFileTest, TheStepSummaryIsAppendedWhenTheVariableNamesAFile) {
  // This call has to come before the variable is set: without it the append is a success that
  // writes nothing.
  ASSERT_TRUE(AppendStepSummary(Sample()).ok());  // unset: nothing to do
  const std::string path = (folder / "summary.md").string();
  { std::ofstream(path) << "earlier\n"; }
  ::setenv("GITHUB_STEP_SUMMARY", path.c_str(), 1);
  ASSERT_TRUE(AppendStepSummary(Sample()).ok());
  // The earlier text stays and the section is added after it, closed by an empty line. A pipe in
  // an error is escaped, as it would otherwise end the cell, and the line feed becomes a space.
  // The pending node has no time, and its error column gives the reason the wait ended.
  EXPECT_EQ(ReadFile(path),
            "earlier\n"
            "### Instant test 9007199254740993: failed after 15.2s\n\n"
            "| Node | Result | Time | Error |\n"
            "| --- | --- | --- | --- |\n"
            "| Node 101 (New York) | passed | 12.4s |  |\n"
            "| Node 102 (Chi&lt;ca&gt;go &amp; \"co\") | failed | 15.0s | Bad \\| thing &lt;b&gt; |\n"
            "| Node 103 | pending |  | the wait timed out after 10m |\n\n");
  ::setenv("GITHUB_STEP_SUMMARY", (folder / "none" / "x.md").c_str(), 1);
  // Once the variable names a file, being unable to write it is a failure, unlike the unset case
  // above.
  EXPECT_FALSE(AppendStepSummary(Sample()).ok());
}

TEST_F(ReportFileTest, TheStepSummaryStartsOnALineOfItsOwn) {
  const std::string path = (folder / "summary.md").string();
  { std::ofstream(path) << "an earlier step, no line feed"; }
  ::setenv("GITHUB_STEP_SUMMARY", path.c_str(), 1);
  ASSERT_TRUE(AppendStepSummary(Sample()).ok());
  // The line feed before the heading is added by the append: Markdown reads ### as a heading only
  // at the start of a line. Searching from position 0 makes this a prefix check, so the rest of
  // the section is not compared again.
  EXPECT_EQ(ReadFile(path).rfind("an earlier step, no line feed\n### Instant test ", 0), 0u) << ReadFile(path);
}

// A named pipe nobody reads would hold the program forever.
TEST_F(ReportFileTest, TheStepSummaryNeverWaitsOnAPipe) {
  const std::string pipe = (folder / "pipe").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ::setenv("GITHUB_STEP_SUMMARY", pipe.c_str(), 1);
  // The call has to return with an error. If it opened the pipe in the ordinary blocking way, the
  // test would hang here rather than fail.
  Status appended = AppendStepSummary(Sample());
  ASSERT_FALSE(appended.ok());
  EXPECT_NE(appended.error().Message().find("named pipe"), std::string::npos) << appended.error().Message();
}

}  // namespace
}  // namespace ml::report
