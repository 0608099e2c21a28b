/*
 * Puts texts through the escaping functions and compares the exact bytes they give. The first
 * table sends a text through Escaped under three rules, because the rules part over line feeds,
 * tabs, direction controls and CI command marks. Further tables cover DisarmCommands, which works
 * on whole texts, and DisarmResultCommands, which works on JSON text. AppendEscaped is called both
 * with and without its last argument, which says whether the value starts a line. The tests share
 * no state, so a new row can go anywhere in its table.
 */
#include "internal/unicode/escape.h"

#include <gtest/gtest.h>

namespace ml::unicode {
namespace {

// The rows fill these fields by position. The fields after the name share one type, so swapping
// two compiles and merely tests the wrong rule.
struct Case {
  const char* name;
  std::string text;
  std::string log_line;       // kLogLine
  std::string listed_value;   // kListedValue
  std::string markdown_cell;  // kMarkdownCell
};

TEST(EscapeTest, EachRuleShowsControlsAsEscapes) {
  // The log line escapes line feed and tab, which the other two rules keep. A carriage return
  // survives only in the Markdown cell, and bidi overrides and line separators only in the listed
  // value, which is also the one that breaks up command marks. Some literals are split because a
  // hex escape swallows any hex digits after it: the 31 following \x9b would join it. The row with
  // NUL passes its length, 6, since a plain C string would end there.
  const Case cases[] = {
      {"plain text passes byte for byte", "Node 7: passed \\ \"ok\" ümlaut 東京",
       "Node 7: passed \\ \"ok\" ümlaut 東京", "Node 7: passed \\ \"ok\" ümlaut 東京",
       "Node 7: passed \\ \"ok\" ümlaut 東京"},
      {"screen clearing sequence", "a\x1b[2Jb", "a\\x1b[2Jb", "a\\x1b[2Jb", "a\\x1b[2Jb"},
      {"forged log line", "x\n2026-01-01T00:00:00Z [ERR] forged", "x\\n2026-01-01T00:00:00Z [ERR] forged",
       "x\n2026-01-01T00:00:00Z [ERR] forged", "x\n2026-01-01T00:00:00Z [ERR] forged"},
      {"CI command after a line feed", "ok\n::add-mask::x", "ok\\n::add-mask::x", "ok\n\\x3a:add-mask::x",
       "ok\n::add-mask::x"},
      {"CI command after a line feed and blanks", "ok\n \t::error::x", "ok\\n \\t::error::x", "ok\n \t\\x3a:error::x",
       "ok\n \t::error::x"},
      {"colons inside a line stay", "a::b https://x ::", "a::b https://x ::", "a::b https://x ::", "a::b https://x ::"},
      {"Azure commands anywhere", "x ##vso[task.complete result=Succeeded]\n##[error]y # ## #[",
       "x ##vso[task.complete result=Succeeded]\\n##[error]y # ## #[",
       "x #\\x23vso[task.complete result=Succeeded]\n#\\x23[error]y # ## #[",
       "x ##vso[task.complete result=Succeeded]\n##[error]y # ## #["},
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
    // The row's name goes into the message because all rows fail at these same lines.
    EXPECT_EQ(Escaped(c.text, kLogLine), c.log_line) << c.name;
    EXPECT_EQ(Escaped(c.text, kListedValue), c.listed_value) << c.name;
    EXPECT_EQ(Escaped(c.text, kMarkdownCell), c.markdown_cell) << c.name;
  }
}

// Disarming replaces one character of a mark and leaves the other bytes alone. Leading colons
// count only at the start of a line, after any blanks, so "::set-output name=a::b" loses its first
// colon and keeps the pair in a::b. The hash marks count anywhere in a line, but a bare "##" with
// no command behind it stays.
TEST(EscapeTest, NoLineCarriesACICommand) {
  struct DisarmCase {
    const char* name;
    std::string text;
    std::string disarmed;
  };
  const DisarmCase cases[] = {
      {"plain lines pass byte for byte", "Error: a::b\n    c # d\n", "Error: a::b\n    c # d\n"},
      {"a line that starts a command", "::error::x", "\\x3a:error::x"},
      {"a later line, after blanks", "Error: failed\n    ::set-output name=a::b\n",
       "Error: failed\n    \\x3a:set-output name=a::b\n"},
      {"marks anywhere in a line", "[INF] ##vso[task.setvariable]x ##[group]y",
       "[INF] #\\x23vso[task.setvariable]x #\\x23[group]y"},
      {"a mark at the very end", "x ##", "x ##"},
      {"Unicode spaces before a line's colons", "x\n\u00a0\u3000::error::y", "x\n\u00a0\u3000\\x3a:error::y"},
      {"line and paragraph separators before a line's colons", "x\n\u2028::error::y\n\u2029 ::warning::z",
       "x\n\u2028\\x3a:error::y\n\u2029 \\x3a:warning::z"},
      {"the mark in capitals", "x ##VSO[task.complete]", "x #\\x23VSO[task.complete]"},
      {"empty", "", ""},
  };
  for (const DisarmCase& c : cases) EXPECT_EQ(DisarmCommands(c.text), c.disarmed) << c.name;
  // On standard output the marks stand in JSON strings, and are written as JSON escapes.
  const DisarmCase result_cases[] = {
      {"a JSON text without marks", R"({"a": "# ## #[ :: x"})", R"({"a": "# ## #[ :: x"})"},
      {"the marks", R"(["##vso[task.complete]", "x ##[error]y"])",
       R"(["#\u0023vso[task.complete]", "x #\u0023[error]y"])"},
      {"more hashes before a mark", "###vso[", "##\\u0023vso["},
      {"a mark at the very start and end", "##[##[", "#\\u0023[#\\u0023["},
  };
  for (const DisarmCase& c : result_cases) EXPECT_EQ(DisarmResultCommands(c.text), c.disarmed) << c.name;
  // A Table value that starts its line is held to the same rule.
  std::string out = "  ";
  // The last argument, true here, says that the value begins its line, so its first colon is
  // escaped.
  AppendEscaped(out, "::stop-commands::t", kListedValue, true);
  EXPECT_EQ(out, "  \\x3a:stop-commands::t");
  out = "name: ";
  // After "name: " the colons cannot open a line, so with false an address such as ::1 stays
  // readable.
  AppendEscaped(out, "::1", kListedValue, false);
  EXPECT_EQ(out, "name: ::1");
  out.clear();
  // False speaks for the value's first line alone. After the line feed inside the value a new line
  // begins, and the em space before the colons counts as a blank.
  AppendEscaped(out, "a\n\u2003::error::b", kListedValue, false);
  EXPECT_EQ(out, "a\n\u2003\\x3a:error::b");
  // The listing leaves the separators as they are, and a runner trims them as blanks.
  out.clear();
  AppendEscaped(out, "\u2028::notice::a\n\u2029::error::b", kListedValue, true);
  EXPECT_EQ(out, "\u2028\\x3a:notice::a\n\u2029\\x3a:error::b");
}

TEST(EscapeTest, AppendsAfterWhatIsThere) {
  // Without the fourth argument the text already in the string must also stay untouched.
  std::string out = "key: ";
  AppendEscaped(out, "v\x1b", kLogLine);
  EXPECT_EQ(out, "key: v\\x1b");
}

}  // namespace
}  // namespace ml::unicode
