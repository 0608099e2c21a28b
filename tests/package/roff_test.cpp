/*
 * Checks the helpers that turn plain text into roff source, mostly through tables of input and
 * expected output. Escape works on characters; the other helpers are also checked for line starts,
 * line breaks or quoting, where a stray dot, quote or blank line would change the formatting.
 */
#include "packaging/manpage/roff.h"

#include <gtest/gtest.h>

#include <string>

namespace ml::manpage {
namespace {

struct EscapeCase {
  const char* input;
  const char* expected;
};

TEST(RoffEscape, EscapesWhatTheFormatterWouldReadAsMarkup) {
  const EscapeCase cases[] = {
      {"plain words", "plain words"},
      {"--test-ids", "\\-\\-test\\-ids"},
      {"C:\\path", "C:\\epath"},
      {"a\tb", "a b"},
      {"caf\xC3\xA9", "caf\\[u00E9]"},
      {"a \xE2\x80\x94 b", "a \\[u2014] b"},
      {"\xF0\x9F\x98\x80", "\\[u1F600]"},
      // A stray byte is kept as the Latin-1 character rather than dropped.
      {"x\xFFy", "x\\[u00FF]y"},
      {"cut \xE2\x80", "cut \\[u00E2]\\[u0080]"},
  };
  // A sequence cut short is treated byte by byte, so E2 80 becomes two escapes rather than one.
  for (const auto& c : cases) EXPECT_EQ(Escape(c.input), c.expected) << c.input;
}

TEST(RoffParagraphs, KeepsLinesAndParagraphsAndGuardsControlCharacters) {
  const EscapeCase cases[] = {
      {"one line", "one line\n"},
      {"first\nsecond", "first\n.br\nsecond\n"},
      {"first\n\nsecond\n\n\n", "first\n.PP\nsecond\n"},
      {".env files\n'quoted' text", "\\&.env files\n.br\n\\&'quoted' text\n"},
      {"  indented", "  indented\n"},
      {"trailing   \n", "trailing\n"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Paragraphs(c.input), c.expected) << c.input;
}

// A break is made only at a single blank. When a double blank follows the eighth word, the cut
// moves back to the one before that word, after 7 * 9 + 6 = 69 bytes. A word of 100 letters has no
// blank and stays whole.
TEST(RoffFilledLines, CutsLongLinesAtSingleBlanksOnly) {
  const std::string word = "abcdefghi";  // nine letters: eight words and blanks fill 79 bytes
  std::string eight = word;
  for (int i = 1; i < 8; ++i) eight += " " + word;
  const struct {
    std::string input;
    std::string expected;
  } cases[] = {
      {"short", "short\n"},
      {eight, eight + "\n"},
      {eight + " .next", eight + "\n\\&.next\n"},
      {eight + "  two blanks stay", eight.substr(0, 69) + "\n" + word + "  two blanks stay\n"},
      {std::string(100, 'x'), std::string(100, 'x') + "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(FilledLines(c.input), c.expected) << c.input;
}

// An empty line becomes \&, so the source has no blank line while the output still shows one.
TEST(RoffVerbatim, KeepsEveryLineInNoFillMode) {
  EXPECT_EQ(Verbatim("  # comment\n\n.hidden\n  prog --x\n"),
            ".PP\n.RS 4\n.nf\n  # comment\n\\&\n\\&.hidden\n  prog \\-\\-x\n.fi\n.RE\n");
}

// A plain quote would end the macro argument early, so it is written as \(dq.
TEST(RoffQuoted, EscapesQuotesInsideMacroArguments) {
  EXPECT_EQ(Quoted("say \"hi\" -now"), "\"say \\(dqhi\\(dq \\-now\"");
}

}  // namespace
}  // namespace ml::manpage
