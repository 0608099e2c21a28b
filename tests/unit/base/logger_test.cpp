#include "internal/log/logger.h"

#include <gtest/gtest.h>

#include <map>

#include "internal/errors/multi_line.h"

namespace ml::log {
namespace {

class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Instance().SetSink([this](std::string_view line) { lines_.emplace_back(line); });
    Instance().SetClock([this] { return now_; });
    now_ = std::chrono::system_clock::time_point(std::chrono::seconds(1772366405));  // 2026-03-01T12:00:05Z
    Instance().Reset();
  }
  void TearDown() override {
    Instance().SetSink(nullptr);
    Instance().SetClock(nullptr);
    Instance().Reset();
  }
  std::vector<std::string> lines_;
  std::chrono::system_clock::time_point now_;
};

TEST_F(LoggerTest, PlainPrefixesAtVerbosityZero) {
  Error("bad %s", "thing");
  Warn("careful");
  Info("hello %d", 3);
  Debug("hidden");
  Trace("hidden");
  ASSERT_EQ(lines_.size(), 3u);
  EXPECT_EQ(lines_[0], "Error: bad thing\n");
  EXPECT_EQ(lines_[1], "Warning: careful\n");
  EXPECT_EQ(lines_[2], "hello 3\n");
}

TEST_F(LoggerTest, TagsAndTimestampsFromVerbosityOne) {
  ConfigureLogging(1);
  Info("x");
  Debug("hidden");
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0], "2026-03-01T12:00:05Z [INF] x\n");
}

TEST_F(LoggerTest, TraceAppendsDurations) {
  ConfigureLogging(3);
  now_ += std::chrono::microseconds(410000);
  Trace("Calling %s API", "V4TestsPost");
  now_ += std::chrono::microseconds(1300);
  Trace("second 100%%");
  ASSERT_EQ(lines_.size(), 2u);
  EXPECT_EQ(lines_[0], "2026-03-01T12:00:05Z [TRC] Calling V4TestsPost API [Total: 410.0ms, Step: 0\u03bcs]\n");
  EXPECT_EQ(lines_[1], "2026-03-01T12:00:05Z [TRC] second 100% [Total: 411.3ms, Step: 1.3ms]\n");
}

// A list of problems written one per line, as the program's input errors are.
class Problems : public ErrorPayload, public MultiLinePayload {
 public:
  explicit Problems(std::vector<std::string> items) : items_(std::move(items)) {}
  std::vector<std::string> Lines() const override {
    std::vector<std::string> lines = {"problems:"};
    for (const auto& item : items_) lines.push_back("    " + item);
    return lines;
  }
  std::string Text() const override {
    std::string text;
    for (const auto& line : Lines()) text += (text.empty() ? "" : "\n") + line;
    return text;
  }

 private:
  std::vector<std::string> items_;
};

TEST_F(LoggerTest, ServiceTextsCannotBreakTheLineOrActOnTheTerminal) {
  const std::string hostile = "node\x1b[2J\r\n::error::forged\xc2\x9b";
  const std::string shown = "node\\x1b[2J\\r\\n::error::forged\\u009b";
  Error("API Error: %s", hostile);
  Info("%v", ml::Error::New(hostile));
  Info("%v: %s", std::vector<std::string>{hostile}, std::map<std::string, std::string>{{hostile, hostile}});
  ASSERT_EQ(lines_.size(), 3u);
  EXPECT_EQ(lines_[0], "Error: API Error: " + shown + "\n");
  EXPECT_EQ(lines_[1], shown + "\n");
  EXPECT_EQ(lines_[2], "[\n" + shown + "\n]: {\n  " + shown + ": " + shown + "\n}\n");
}

TEST_F(LoggerTest, LineBreaksTheProgramMadeStay) {
  const ml::Error problems = ml::Error::FromPayload(Problems({"first", "second\nforged"}));
  ErrorE(ml::Error::Wrap("failed to check: " + problems.Message() + " (2)", problems));
  Instance().WriteLines(Level::kInfo, "[dump]:\n%s",
                        Lines{{"HTTP/1.1 200 OK", "X-Name: a\r\nb", "", "body\n\x1b"}, "\r\n"});
  ASSERT_EQ(lines_.size(), 2u);
  EXPECT_EQ(lines_[0], "Error: failed to check: problems:\n    first\n    second\\nforged (2)\n");
  EXPECT_EQ(lines_[1], "[dump]:\nHTTP/1.1 200 OK\r\nX-Name: a\\r\\nb\r\n\r\nbody\\n\\x1b\n");
}

TEST_F(LoggerTest, ErrorShownWithoutItsPayloadTextIsOneLine) {
  const ml::Error problems = ml::Error::FromPayload(Problems({"first"}));
  // %v instead of %w: the text is there, but the chain no longer says where.
  ErrorE(ml::Error::New("failed: " + problems.Message()));
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0], "Error: failed: problems:\\n    first\n");
}

TEST(FormatDurationTest, Boundaries) {
  struct Case {
    int64_t us;
    const char* want;
  } cases[] = {{0, "0\u03bcs"},      {999, "999\u03bcs"}, {1000, "1.0ms"},
               {999999, "1000.0ms"}, {1000000, "1.00s"},  {2345678, "2.35s"}};
  for (const auto& c : cases) EXPECT_EQ(FormatDuration(c.us), c.want) << c.us;
}

TEST(FormatValueTest, RecordsListsMapsAndNullables) {
  auto inner = fmtx::StructBuilder("Inner").Add("Name", fmtx::MakeText("x")).AddPrivate("secret").Build();
  std::vector<int> ids{1, 2};
  auto outer = fmtx::StructBuilder("Outer")
                   .Add("IDs", fmtx::Describe(ids))
                   .Add("Inner", inner)
                   .Add("Missing", fmtx::MakeNil())
                   .Add("Opt", fmtx::MakeNullable("NullableString", false, nullptr))
                   .Build();
  auto text = FormatValue(outer, "");
  EXPECT_EQ(text->text,
            "Outer {\n"
            "  IDs:   [\n1\n2\n  ]\n"
            "  Inner:   Inner {\n    Name: x\n    secret: <unset>\n  }\n"
            "  Missing: <nil>\n"
            "  Opt:   NullableString {\n    isSet: false\n    value: <nil>\n  }\n"
            "}");
  EXPECT_EQ(FormatValue(fmtx::MakeInt(5), "")->kind, fmtx::Node::Kind::kInt);
}

TEST(SprintfTest, Verbs) {
  EXPECT_EQ(fmtx::Sprintf("%s|%d|%q|%v", "a", 42, "q\"x\n", true), "a|42|\"q\\\"x\\n\"|true");
  EXPECT_EQ(fmtx::Sprintf("%.1fms", 1.25), "1.2ms");
  EXPECT_EQ(fmtx::Sprintf("%v", std::vector<std::string>{"--a", "--b"}), "[--a --b]");
  EXPECT_EQ(fmtx::Sprintf("%v", 1500000.5), "1.5000005e+06");
}

}  // namespace
}  // namespace ml::log
