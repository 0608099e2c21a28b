// The status line of a terminal, and its absence everywhere else.
#include "internal/log/status_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "internal/log/secret_mask.h"

namespace ml::log {
namespace {

class StatusLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Instance().SetSink([this](std::string_view text) { writes.emplace_back(text); });
    Instance().Reset();
  }
  void TearDown() override {
    Instance().SetSink(nullptr);
    Instance().Reset();
  }
  std::string All() const {
    std::string all;
    for (const auto& w : writes) all += w;
    return all;
  }
  std::vector<std::string> writes;
};

TEST_F(StatusLineTest, RedrawnInPlaceBelowLogLinesAndClearedAtTheEnd) {
  {
    StatusLine line(true);
    line.Show("1/2 done");
    line.Show("2/2 done");
    Info("Node 101: passed");
  }
  Info("after");
  EXPECT_EQ(writes, (std::vector<std::string>{"\r\x1b[K1/2 done", "\r\x1b[K2/2 done", "\r\x1b[K", "Node 101: passed\n",
                                              "\r\x1b[K2/2 done", "\r\x1b[K", "after\n"}));
}

// Only the line's own sequences reach the terminal; a secret is masked before
// the line is cut to the terminal's width, so no piece of it is left.
TEST_F(StatusLineTest, TextIsShownEscapedAndMasked) {
  Secrets().Add("status-secret-1");
  {
    StatusLine line(true);
    line.Show("node\x1b[2J\rX status-secret-1");
  }
  Secrets().Clear();
  EXPECT_EQ(writes, (std::vector<std::string>{"\r\x1b[Knode\\x1b[2J\\rX [SECRET]", "\r\x1b[K"}));
}

TEST_F(StatusLineTest, WritesNoControlSequenceWhenNotATerminal) {
  {
    StatusLine line(false);
    line.Show("1/2 done");
    Warn("careful");
    line.Clear();
  }
  Info("after");
  EXPECT_EQ(All(), "Warning: careful\nafter\n");
}

TEST_F(StatusLineTest, ClearedLineIsNotRedrawnByLogLines) {
  StatusLine line(true);
  line.Show("x");
  line.Clear();
  Info("y");
  EXPECT_EQ(writes, (std::vector<std::string>{"\r\x1b[Kx", "\r\x1b[K", "y\n"}));
}

}  // namespace
}  // namespace ml::log
