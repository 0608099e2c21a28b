#include "internal/output/table_formatter.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "internal/fmtx/sprintf.h"
#include "internal/unicode/escape.h"

namespace ml::output {
namespace {

// The listing is handed on once this much has gathered.
constexpr size_t kPieceSize = size_t{64} << 10;

// Beyond 2^53 - 1 a double no longer holds every whole number, so such values
// are shown in their general form rather than as digits that look exact.
constexpr double kMaxExactWhole = 9007199254740991.0;

// A number in its default print form: whole numbers without decimals, others
// in shortest general form.
void AppendNumber(const jsonx::WrittenNumber& number, std::string& out) {
  if (number.as_written) {
    out += number.token;
    return;
  }
  const double d = number.value;
  if (!(std::isfinite(d) && std::fabs(d) <= kMaxExactWhole && d == std::trunc(d))) {
    out += fmtx::FormatFloatV(d);
  } else if (d == 0 && std::signbit(d)) {
    out += "-0";
  } else {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(d)).ptr);
  }
}

// Texts are shown bare but for the control characters a terminal would act
// on and the marks a CI runner would take for a command (`starts_line`: the
// text begins its line): the escapes the writer made are read back to their
// characters first.
void AppendText(const jsonx::WrittenString& string, bool starts_line, std::string& out) {
  if (!string.escaped) {
    unicode::AppendEscaped(out, string.inner(), unicode::kListedValue, starts_line);
    return;
  }
  unicode::AppendEscaped(out, jsonx::WrittenText(string.inner()), unicode::kListedValue, starts_line);
}

// The listing's rules, on the events of the text. A value on its own (the
// whole text, a list's element) shows nothing for null, lists the contents of
// a container at its own level and gives a scalar its own line; a member's
// value follows its key: ": " and nothing more for null, ":" and the contents
// one level further for a container, ": " and the scalar.
class TableSink {
 public:
  TableSink(std::string& out, const jsonx::PieceWriter& write) : out_(out), write_(write) {}

  void BeginObject() { Open(); }
  void Key(const jsonx::WrittenString& key, bool) {
    Flush();
    Indent(open_ - 1);
    AppendText(key, true, out_);
    after_key_ = true;
  }
  void EndObject(bool) { --open_; }
  void BeginArray() { Open(); }
  void Element(size_t index) {
    Flush();
    Indent(open_ - 1);
    out_ += '[';
    char digits[24];
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, index).ptr);
    out_ += "]:\n";
  }
  void EndArray(bool) { --open_; }
  void String(const jsonx::WrittenString& string) {
    const bool starts_line = !after_key_;
    BeginScalar();
    AppendText(string, starts_line, out_);
    out_ += '\n';
  }
  bool Number(const jsonx::WrittenNumber& number) {
    BeginScalar();
    AppendNumber(number, out_);
    out_ += '\n';
    return true;
  }
  void Literal(std::string_view word) {
    if (word == "null") {
      if (after_key_) out_ += ": \n";
      after_key_ = false;
      return;
    }
    BeginScalar();
    out_ += word;
    out_ += '\n';
  }

  // At most one final line feed is dropped.
  void Finish() {
    if (!out_.empty() && out_.back() == '\n') out_.pop_back();
    if (!out_.empty()) write_(out_);
  }

 private:
  void Open() {
    if (after_key_) out_ += ":\n";
    after_key_ = false;
    ++open_;
  }
  void BeginScalar() {
    if (after_key_) {
      out_ += ": ";
      after_key_ = false;
    } else {
      Indent(open_);
    }
  }
  void Indent(size_t level) { out_.append(level * 2, ' '); }
  // Hands on what has gathered, all but its last byte, which may be the
  // final line feed that the listing drops.
  void Flush() {
    if (out_.size() < kPieceSize) return;
    write_(std::string_view(out_).substr(0, out_.size() - 1));
    out_.erase(0, out_.size() - 1);
  }

  std::string& out_;
  const jsonx::PieceWriter& write_;
  size_t open_ = 0;  // containers open around the next value
  bool after_key_ = false;
};

}  // namespace

Status tableFormatter::FormatDirect(std::string_view written, const jsonx::PieceWriter& write) {
  std::string piece;
  piece.reserve(2 * kPieceSize);
  TableSink sink(piece, write);
  if (!jsonx::WrittenScanner<TableSink>(written, jsonx::WrittenForm::kAnyResult, sink, jsonx::TextOrigin::kWriters)
           .Document()) {
    return Error::New("text not in written form");
  }
  sink.Finish();
  return Status::Ok();
}

Status tableFormatter::FormatCompact(std::string_view written, std::string& out) {
  const size_t start = out.size();
  Status done = FormatDirect(written, [&out](std::string_view piece) { out += piece; });
  if (!done.ok()) out.resize(start);
  return done;
}

}  // namespace ml::output
