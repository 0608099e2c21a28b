#include "internal/output/table_written.h"

#include <simdjson.h>

#include <string>

#include "internal/jsonx/escape.h"
#include "internal/jsonx/number_token.h"
#include "internal/jsonx/value.h"
#include "internal/output/table_formatter.h"
#include "internal/unicode/escape.h"

namespace ml::output {
namespace {

// The listing is handed on once this much has gathered.
constexpr size_t kPieceSize = size_t{64} << 10;

// Walks compact JSON once, writing the listing as it goes: the table
// formatter's rules for a parsed document with ordered keys, applied to the
// text itself.
class TableWalker {
 public:
  TableWalker(std::string_view in, std::string& out, const jsonx::PieceWriter& write)
      : in_(in), out_(out), write_(write) {}

  bool Run() {
    // The document reader would mend invalid UTF-8; the writers never leave any.
    if (!simdjson::validate_utf8(in_.data(), in_.size())) return false;
    if (!Value(0) || pos_ != in_.size()) return false;
    // At most one final line feed is dropped.
    if (!out_.empty() && out_.back() == '\n') out_.pop_back();
    if (!out_.empty()) write_(out_);
    return true;
  }

 private:
  bool AtEnd() const { return pos_ >= in_.size(); }

  // Hands on what has gathered, all but its last byte: the last line feed of
  // the listing is not part of it.
  void Flush() {
    if (out_.size() < kPieceSize) return;
    write_(std::string_view(out_).substr(0, out_.size() - 1));
    out_.erase(0, out_.size() - 1);
  }

  void Indent(size_t depth) { out_.append(depth * 2, ' '); }

  // A value on its own: null shows nothing, containers list their contents,
  // a scalar takes a line.
  bool Value(size_t depth) {
    if (AtEnd()) return false;
    switch (in_[pos_]) {
      case '{':
        return Object(depth);
      case '[':
        return Array(depth);
      case 'n':
        return Literal("null", false);
      default:
        Indent(depth);
        if (!Scalar()) return false;
        out_ += '\n';
        return true;
    }
  }

  bool Array(size_t depth) {
    ++pos_;
    if (!AtEnd() && in_[pos_] == ']') {
      ++pos_;
      return true;
    }
    char digits[24];
    for (size_t i = 0;; ++i) {
      Flush();
      Indent(depth);
      out_ += '[';
      const auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
      out_.append(digits, end);
      out_ += "]:\n";
      if (!Value(depth + 1) || AtEnd()) return false;
      if (in_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (in_[pos_] != ']') return false;
      ++pos_;
      return true;
    }
  }

  bool Object(size_t depth) {
    ++pos_;
    if (!AtEnd() && in_[pos_] == '}') {
      ++pos_;
      return true;
    }
    std::string_view previous;
    for (bool first = true;; first = false) {
      Flush();
      std::string_view key;
      if (!Key(key)) return false;
      // The document would list these keys in another order.
      if (!first && !(previous < key)) return false;
      previous = key;
      if (AtEnd() || in_[pos_] != ':') return false;
      ++pos_;
      Indent(depth);
      unicode::AppendEscaped(out_, key, unicode::kListedValue);
      if (AtEnd()) return false;
      switch (in_[pos_]) {
        case 'n':
          out_ += ": \n";
          if (!Literal("null", false)) return false;
          break;
        case '{':
        case '[':
          out_ += ":\n";
          if (!Value(depth + 1)) return false;
          break;
        default:
          out_ += ": ";
          if (!Scalar()) return false;
          out_ += '\n';
          break;
      }
      if (AtEnd()) return false;
      if (in_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (in_[pos_] != '}') return false;
      ++pos_;
      return true;
    }
  }

  // A text, a number or a boolean, in its default print form.
  bool Scalar() {
    switch (in_[pos_]) {
      case '"':
        return String();
      case 't':
        return Literal("true", true);
      case 'f':
        return Literal("false", true);
      default:
        return Number();
    }
  }

  bool Literal(std::string_view word, bool shown) {
    if (in_.substr(pos_, word.size()) != word) return false;
    if (shown) out_ += word;
    pos_ += word.size();
    return true;
  }

  // A key: a text without escapes, so that its order can be compared as written.
  bool Key(std::string_view& key) {
    if (AtEnd() || in_[pos_] != '"') return false;
    const size_t close = in_.find('"', pos_ + 1);
    if (close == std::string_view::npos) return false;
    key = in_.substr(pos_ + 1, close - pos_ - 1);
    if (!jsonx::WrittenPlain(key)) return false;
    pos_ = close + 1;
    return true;
  }

  // A text value, shown bare: the escapes the writer makes are decoded, any
  // other form of a character is declined.
  bool String() {
    const auto* data = reinterpret_cast<const unsigned char*>(in_.data());
    size_t at = pos_ + 1;
    while (true) {
      // A run the writer writes as it is, up to the closing quote or an escape.
      size_t stop = at;
      unsigned char bits = 0;  // every byte's bits: the top one is set by a byte above ASCII
      while (stop < in_.size() && jsonx::WrittenAsIs(data[stop])) bits |= data[stop++];
      if (stop >= in_.size() || (in_[stop] != '"' && in_[stop] != '\\')) return false;
      const std::string_view run = in_.substr(at, stop - at);
      if ((bits & 0x80) != 0 && jsonx::HoldsWideEscape(run)) return false;
      unicode::AppendEscaped(out_, run, unicode::kListedValue);
      if (in_[stop] == '"') {
        pos_ = stop + 1;
        return true;
      }
      const jsonx::WrittenEscape escape = jsonx::ReadWrittenEscape(in_.substr(stop));
      if (escape.length == 0) return false;
      // Shown as the character would be, had it stood there unescaped.
      unicode::AppendEscaped(out_, escape.character, unicode::kListedValue);
      at = stop + escape.length;
    }
  }

  // A number read as the parser reads it (integers first as 64-bit integers,
  // beyond them as the nearest double, "-0" with its sign) and shown as the
  // table formatter shows that double.
  bool Number() {
    const size_t start = pos_;
    while (!AtEnd()) {
      const char c = in_[pos_];
      if (!(c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E' || (c >= '0' && c <= '9'))) break;
      ++pos_;
    }
    const std::string_view token = in_.substr(start, pos_ - start);
    double value = 0;
    if (!jsonx::ReadNumberToken(token, value)) return false;
    AppendTableValue(jsonx::Value::Number(value), 0, out_);
    out_.pop_back();  // its line feed: the caller ends the line
    return true;
  }

  std::string_view in_;
  std::string& out_;
  const jsonx::PieceWriter& write_;
  size_t pos_ = 0;
};

}  // namespace

bool WriteTableFromWritten(std::string_view written, const jsonx::PieceWriter& write) {
  std::string piece;
  piece.reserve(2 * kPieceSize);
  const jsonx::PieceWriter discard = [](std::string_view) {};
  if (!TableWalker(written, piece, discard).Run()) return false;
  // The same text gives the same outcome the second time.
  piece.clear();
  TableWalker(written, piece, write).Run();
  return true;
}

}  // namespace ml::output
