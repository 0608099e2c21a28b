/*
 * Turns a plan into the text a person reads before applying it. ReviewText lets ReviewTest append
 * the lines of one test after another in plan order, then adds a notice when nothing changes and
 * ends with the totals. Keys, file names, pointers and JSON values pass through TerminalSafe
 * before they join the output, so a line feed inside a name cannot start a line of its own.
 */
#include "internal/plan/plan_review.h"

#include <cstdio>

#include "internal/fmtx/sprintf.h"

namespace ml::plan {
namespace {

std::string Escape(unsigned code) {
  char out[8];
  std::snprintf(out, sizeof out, "\\u%04x", code);
  return out;
}

void ReviewTest(const PlannedTest& test, std::string& out) {
  const std::string key = TerminalSafe(test.key);
  switch (test.action) {
    case Action::kCreate:
      out += fmtx::Sprintf("+ create %s (%s)\n", key, TerminalSafe(test.file_name));
      return;
    case Action::kUpdate:
      out += fmtx::Sprintf("~ update %s (test %d)\n", key, test.test_id);
      for (const Difference& difference : test.differences) {
        const std::string pointer = TerminalSafe(difference.pointer);
        // A field with no live value reads "(absent)", which keeps it apart from a live JSON null.
        out += fmtx::Sprintf("    - %s: %s\n", pointer,
                             difference.live ? OneLineValue(*difference.live) : std::string("(absent)"));
        out += fmtx::Sprintf("    + %s: %s\n", pointer, OneLineValue(difference.desired));
      }
      return;
    case Action::kDelete:
      out += fmtx::Sprintf("- delete %s (test %d)\n", key, test.test_id);
      return;
    case Action::kOrphaned:
      out += fmtx::Sprintf("? orphaned %s (test %d): no file; kept unless applied with --prune or --forget\n", key,
                           test.test_id);
      return;
    case Action::kGone:
      out += fmtx::Sprintf("! gone %s (test %d): the service no longer has it; apply drops it from the lock file\n",
                           key, test.test_id);
      return;
    // Unchanged tests get no line and show up only as a number in the totals.
    case Action::kUnchanged:
      return;
  }
}

}  // namespace

std::string TerminalSafe(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass the test for codes
    // below 0x20.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) {
      out += Escape(c);
    } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      out += Escape(static_cast<unsigned char>(text[i + 1]));
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string OneLineValue(const jsonx::Value& value) {
  std::string json;
  // A value that cannot be written gets a placeholder, so the rest of the review still appears.
  if (!jsonx::Write(value, json).ok()) return "(unwritable)";
  return TerminalSafe(json);
}

std::string TotalsLine(const Totals& totals) {
  return fmtx::Sprintf("Plan: %d to create, %d to update, %d to delete, %d orphaned, %d unchanged.", totals.create,
                       totals.update, totals.remove, totals.orphaned, totals.unchanged);
}

std::string ReviewText(const Plan& plan) {
  std::string out;
  for (const PlannedTest& test : plan.tests) ReviewTest(test, out);
  if (!plan.HasChanges()) out += "No changes: the tests are what the files say.\n";
  out += TotalsLine(plan.Count());
  return out;
}

}  // namespace ml::plan
