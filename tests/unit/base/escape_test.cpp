/*
 * Runs one table of texts through Escaped under three rules, each with its own expected column,
 * then checks that AppendEscaped adds to text already present. The columns differ in what a rule
 * lets through: kLogLine escapes line feed, tab and carriage return, kListedValue keeps the first
 * two, and kMarkdownCell keeps all three but escapes the bidi controls and line separators that
 * kListedValue leaves alone.
 */
#include "internal/unicode/escape.h"

#include <gtest/gtest.h>

namespace ml::unicode {
namespace {

struct Case {
  const char* name;
  // A std::string because one case holds a NUL; that case passes its length of 6, or the text
  // would end at the NUL.
  std::string text;
  std::string log_line;       // kLogLine
  std::string listed_value;   // kListedValue
  std::string markdown_cell;  // kMarkdownCell
};

TEST(EscapeTest, EachRuleShowsControlsAsEscapes) {
  // Some literals are split because a hex escape takes in every hex digit after it: "\x9b"
  // directly before "31mb" would read as one oversized escape.
  const Case cases[] = {
      {"plain text passes byte for byte", "Node 7: passed \\ \"ok\" ümlaut 東京",
       "Node 7: passed \\ \"ok\" ümlaut 東京", "Node 7: passed \\ \"ok\" ümlaut 東京",
       "Node 7: passed \\ \"ok\" ümlaut 東京"},
      {"screen clearing sequence", "a\x1b[2Jb", "a\\x1b[2Jb", "a\\x1b[2Jb", "a\\x1b[2Jb"},
      {"forged log line", "x\n2026-01-01T00:00:00Z [ERR] forged", "x\\n2026-01-01T00:00:00Z [ERR] forged",
       "x\n2026-01-01T00:00:00Z [ERR] forged", "x\n2026-01-01T00:00:00Z [ERR] forged"},
      {"CI command after a line feed", "ok\n::add-mask::x", "ok\\n::add-mask::x", "ok\n::add-mask::x",
       "ok\n::add-mask::x"},
      {"carriage return overwriting the line", "good\rbad", "good\\rbad", "good\\rbad", "good\rbad"},
      {"tab", "a\tb", "a\\tb", "a\tb", "a\tb"},
      {"other C0 controls, NUL and DEL", std::string("\a\b\f\v\0\x7f", 6), "\\x07\\x08\\x0c\\x0b\\x00\\x7f",
       "\\x07\\x08\\x0c\\x0b\\x00\\x7f", "\\x07\\x08\\x0c\\x0b\\x00\\x7f"},
      {"C1 controls (CSI, NEL)",
       "a\xc2\x9b"
       "31mb\xc2\x85",
       "a\\u009b31mb\\u0085", "a\\u009b31mb\\u0085", "a\\u009b31mb\\u0085"},
      {"bytes that are no UTF-8", "a\x9b\xff", "a\\x9b\\xff", "a\\x9b\\xff", "a\\x9b\\xff"},
      {"bidi override and isolate",
       "abc\xe2\x80\xae"
       "def\xe2\x81\xa6",
       "abc\\u202edef\\u2066",
       "abc\xe2\x80\xae"
       "def\xe2\x81\xa6",
       "abc\\u202edef\\u2066"},
      {"line and paragraph separators",
       "a\xe2\x80\xa8"
       "b\xe2\x80\xa9",
       "a\\u2028b\\u2029",
       "a\xe2\x80\xa8"
       "b\xe2\x80\xa9",
       "a\\u2028b\\u2029"},
      {"marks that only set direction stay",
       "a\xe2\x80\x8f"
       "b",
       "a\xe2\x80\x8f"
       "b",
       "a\xe2\x80\x8f"
       "b",
       "a\xe2\x80\x8f"
       "b"},
      {"first character after C1 range is printable", "\xc2\xa0", "\xc2\xa0", "\xc2\xa0", "\xc2\xa0"},
      {"empty", "", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Escaped(c.text, kLogLine), c.log_line) << c.name;
    EXPECT_EQ(Escaped(c.text, kListedValue), c.listed_value) << c.name;
    EXPECT_EQ(Escaped(c.text, kMarkdownCell), c.markdown_cell) << c.name;
  }
}

TEST(EscapeTest, AppendsAfterWhatIsThere) {
  std::string out = "key: ";
  // The ESC byte becomes four characters, and the five already in out stay.
  AppendEscaped(out, "v\x1b", kLogLine);
  EXPECT_EQ(out, "key: v\\x1b");
}

}  // namespace
}  // namespace ml::unicode
