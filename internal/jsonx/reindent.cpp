#include "internal/jsonx/reindent.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

#include "internal/jsonx/dom.h"
#include "internal/jsonx/escape.h"
#include "internal/jsonx/number_token.h"
#include "internal/jsonx/value.h"

namespace ml::jsonx {

namespace {

// Integers of up to 15 digits are exact as doubles and print unchanged.
constexpr size_t kExactIntegerDigits = 15;
// Text written in pieces is handed on once this much has gathered.
constexpr size_t kPieceSize = size_t{64} << 10;

// Without kEmit it only checks that the text would be taken, writing nothing.
template <bool kEmit>
class Reindenter {
 public:
  // With `write`, the text gathered in `out` is handed to it whenever a
  // piece is complete, and `out` starts again.
  Reindenter(std::string_view in, std::string& out, std::string_view prefix, std::string_view indent,
             const PieceWriter* write = nullptr)
      : in_(in), out_(out), prefix_(prefix), indent_(indent), write_(write) {}

  bool Run() {
    // The document reader would mend invalid UTF-8; the writers never leave any.
    if (!simdjson::validate_utf8(in_.data(), in_.size())) return false;
    if (!Value()) return false;
    return pos_ == in_.size();
  }

 private:
  bool Value() {
    if (pos_ >= in_.size()) return false;
    switch (in_[pos_]) {
      case '{':
        return Container('{', '}');
      case '[':
        return Container('[', ']');
      case '"':
        return String(nullptr);
      case 't':
        return Literal("true");
      case 'f':
        return Literal("false");
      case 'n':
        return Literal("null");
      default:
        return Number();
    }
  }

  template <class Text>
  void Put(const Text& text) {
    if constexpr (kEmit) out_ += text;
  }

  bool Literal(std::string_view word) {
    if (in_.substr(pos_, word.size()) != word) return false;
    Put(word);
    pos_ += word.size();
    return true;
  }

  void Newline() {
    if constexpr (!kEmit) return;
    if (write_ != nullptr && out_.size() >= kPieceSize) {
      (*write_)(out_);
      out_.clear();
    }
    out_ += '\n';
    out_ += prefix_;
    if (indent_ == "  ") {
      out_.append(depth_ * 2, ' ');
    } else {
      for (size_t i = 0; i < depth_; ++i) out_ += indent_;
    }
  }

  // An object or an array: members are keys (in order, free of escapes) and
  // values, elements are values.
  bool Container(char open, char close) {
    const bool object = open == '{';
    ++pos_;
    if (pos_ < in_.size() && in_[pos_] == close) {
      ++pos_;
      Put(open);
      Put(close);
      return true;
    }
    Put(open);
    ++depth_;
    std::string_view previous;
    for (bool first = true;; first = false) {
      if (!first) Put(',');
      Newline();
      if (object && !Key(first, previous)) return false;
      if (!Value() || pos_ >= in_.size()) return false;
      if (in_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (in_[pos_] != close) return false;
      ++pos_;
      break;
    }
    --depth_;
    Newline();
    Put(close);
    return true;
  }

  bool Key(bool first, std::string_view& previous) {
    std::string_view key;
    if (pos_ >= in_.size() || in_[pos_] != '"' || !String(&key)) return false;
    // The document writer would sort and merge these keys.
    if (!first && !(previous < key)) return false;
    previous = key;
    if (pos_ >= in_.size() || in_[pos_] != ':') return false;
    ++pos_;
    Put(": ");
    return true;
  }

  // A string as the writer escaped it is copied unchanged, since reading and
  // writing it again gives the same bytes; a string in any other form (one the
  // writer would have written differently) is declined. Keys must be free of
  // escapes so that their order can be compared as written.
  bool String(std::string_view* key) {
    const size_t start = pos_;
    const auto* data = reinterpret_cast<const unsigned char*>(in_.data());
    const size_t size = in_.size();
    size_t at = start + 1;
    unsigned char bits = 0;  // every byte's bits: the top one is set by a byte above ASCII
    // Runs of characters the writer writes as they are, each ended by the
    // closing quote or by an escape the writer writes.
    while (true) {
      while (at < size && WrittenAsIs(data[at])) bits |= data[at++];
      if (at >= size) return false;
      if (data[at] == '"') break;
      if (data[at] != '\\' || key != nullptr) return false;
      const size_t length = ReadWrittenEscape(in_.substr(at)).length;
      if (length == 0) return false;
      at += length;
    }
    pos_ = at + 1;
    const std::string_view text = in_.substr(start, pos_ - start);
    if ((bits & 0x80) != 0 && HoldsWideEscape(text)) return false;
    if (key != nullptr) *key = text.substr(1, text.size() - 2);
    Put(text);
    return true;
  }

  // Numbers print as the document writer prints them: read as doubles the way
  // the parser reads them (integers first as 64-bit integers, "-0" as the
  // double negative zero, integers beyond 64 bits as their nearest double),
  // then written.
  bool Number() {
    const size_t start = pos_;
    bool integer = true;
    while (pos_ < in_.size()) {
      const char c = in_[pos_];
      if (c == '.' || c == 'e' || c == 'E') {
        integer = false;
      } else if (!(c == '-' || c == '+' || (c >= '0' && c <= '9'))) {
        break;
      }
      ++pos_;
    }
    const std::string_view token = in_.substr(start, pos_ - start);
    if (!IsJsonNumber(token)) return false;
    const char* first = token.data();
    const char* last = token.data() + token.size();
    const size_t digits = token.size() - (token.front() == '-' ? 1 : 0);
    if (integer && digits <= kExactIntegerDigits) {
      int64_t value = 0;
      auto [end, ec] = std::from_chars(first, last, value);
      if (ec != std::errc() || end != last) return false;
      Put(token);  // as written; "-0" keeps its sign
      return true;
    }
    double value = 0;
    if (!ReadNumberToken(token, value)) return false;
    if constexpr (kEmit) {
      return WriteDouble(value, out_).ok();
    } else {
      scratch_.clear();
      return WriteDouble(value, scratch_).ok();
    }
  }

  std::string_view in_;
  std::string& out_;
  std::string_view prefix_;
  std::string_view indent_;
  const PieceWriter* write_;
  size_t pos_ = 0;
  size_t depth_ = 0;
  std::string scratch_;  // a number's text, when only checking
};

}  // namespace

bool ReindentWritten(std::string_view written, std::string& out, std::string_view prefix, std::string_view indent) {
  const size_t start = out.size();
  if (Reindenter<true>(written, out, prefix, indent).Run()) return true;
  out.resize(start);
  return false;
}

bool ReindentWrittenTo(std::string_view written, std::string_view prefix, std::string_view indent,
                       const PieceWriter& write) {
  std::string piece;
  // Checked whole first, so that nothing is written of a text that is declined.
  if (!Reindenter<false>(written, piece, prefix, indent).Run()) return false;
  piece.reserve(2 * kPieceSize);
  // The same text gives the same outcome the second time.
  Reindenter<true>(written, piece, prefix, indent, &write).Run();
  if (!piece.empty()) write(piece);
  return true;
}

}  // namespace ml::jsonx
