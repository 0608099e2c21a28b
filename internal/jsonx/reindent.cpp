#include "internal/jsonx/reindent.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

#include "internal/jsonx/value.h"

namespace ml::jsonx {

namespace {

// Integers of up to 15 digits are exact as doubles and print unchanged.
constexpr size_t kExactIntegerDigits = 15;

class Reindenter {
 public:
  Reindenter(std::string_view in, std::string& out, std::string_view prefix, std::string_view indent)
      : in_(in), out_(out), prefix_(prefix), indent_(indent) {}

  bool Run() {
    if (!Value()) return false;
    return pos_ == in_.size();
  }

 private:
  bool Value() {
    if (pos_ >= in_.size()) return false;
    switch (in_[pos_]) {
      case '{': return Object();
      case '[': return Array();
      case '"': return String(nullptr);
      case 't': return Literal("true");
      case 'f': return Literal("false");
      case 'n': return Literal("null");
      default: return Number();
    }
  }

  bool Literal(std::string_view word) {
    if (in_.substr(pos_, word.size()) != word) return false;
    out_ += word;
    pos_ += word.size();
    return true;
  }

  void Newline() {
    out_ += '\n';
    out_ += prefix_;
    if (indent_ == "  ") {
      out_.append(depth_ * 2, ' ');
    } else {
      for (size_t i = 0; i < depth_; ++i) out_ += indent_;
    }
  }

  bool Object() {
    ++pos_;
    if (pos_ < in_.size() && in_[pos_] == '}') {
      ++pos_;
      out_ += "{}";
      return true;
    }
    out_ += '{';
    ++depth_;
    std::string_view previous;
    for (bool first = true;; first = false) {
      if (!first) out_ += ',';
      Newline();
      std::string_view key;
      if (pos_ >= in_.size() || in_[pos_] != '"' || !String(&key)) return false;
      // The document writer would sort and merge these keys.
      if (!first && !(previous < key)) return false;
      previous = key;
      if (pos_ >= in_.size() || in_[pos_] != ':') return false;
      ++pos_;
      out_ += ": ";
      if (!Value()) return false;
      if (pos_ >= in_.size()) return false;
      if (in_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (in_[pos_] != '}') return false;
      ++pos_;
      break;
    }
    --depth_;
    Newline();
    out_ += '}';
    return true;
  }

  bool Array() {
    ++pos_;
    if (pos_ < in_.size() && in_[pos_] == ']') {
      ++pos_;
      out_ += "[]";
      return true;
    }
    out_ += '[';
    ++depth_;
    for (bool first = true;; first = false) {
      if (!first) out_ += ',';
      Newline();
      if (!Value()) return false;
      if (pos_ >= in_.size()) return false;
      if (in_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (in_[pos_] != ']') return false;
      ++pos_;
      break;
    }
    --depth_;
    Newline();
    out_ += ']';
    return true;
  }

  // A string as the writer escaped it is copied unchanged: reading and
  // writing it again gives the same bytes, except where invalid UTF-8 became
  // \ufffd, which reads back as the character itself. Keys must be free of
  // escapes so that their order can be compared as written.
  bool String(std::string_view* key) {
    const size_t start = pos_++;
    while (true) {
      const void* hit = std::memchr(in_.data() + pos_, '"', in_.size() - pos_);
      if (hit == nullptr) return false;
      const size_t quote = static_cast<size_t>(static_cast<const char*>(hit) - in_.data());
      const std::string_view body = in_.substr(pos_, quote - pos_);
      for (size_t b = body.find('\\'); b != std::string_view::npos; b = body.find('\\', b + 2)) {
        if (key != nullptr) return false;
        if (b + 1 >= body.size()) break;  // the escaped quote is handled below
        if (body[b + 1] == 'u' && body.substr(b + 2, 4) == "fffd") return false;
      }
      // A quote preceded by an odd number of backslashes is part of the text.
      size_t slashes = 0;
      while (quote - slashes > start + 1 && in_[quote - slashes - 1] == '\\') ++slashes;
      pos_ = quote + 1;
      if (slashes % 2 == 0) break;
    }
    const std::string_view text = in_.substr(start, pos_ - start);
    if (key != nullptr) *key = text.substr(1, text.size() - 2);
    out_ += text;
    return true;
  }

  // Numbers print as the document writer prints them: read as doubles the way
  // the parser reads them (integers first as 64-bit integers), then written.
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
    if (token.empty()) return false;
    const char* first = token.data();
    const char* last = token.data() + token.size();
    const size_t digits = token.size() - (token.front() == '-' ? 1 : 0);
    if (integer && digits <= kExactIntegerDigits) {
      int64_t value = 0;
      auto [end, ec] = std::from_chars(first, last, value);
      if (ec != std::errc() || end != last) return false;
      // "-0" reads as the integer zero.
      if (value == 0) {
        out_ += '0';
        return true;
      }
      out_ += token;
      return true;
    }
    double value = 0;
    if (integer) {
      int64_t as_int = 0;
      uint64_t as_uint = 0;
      if (auto r = std::from_chars(first, last, as_int); r.ec == std::errc() && r.ptr == last) {
        value = static_cast<double>(as_int);
      } else if (auto u = std::from_chars(first, last, as_uint); u.ec == std::errc() && u.ptr == last) {
        value = static_cast<double>(as_uint);
      } else {
        return false;
      }
    } else {
      auto [end, ec] = std::from_chars(first, last, value);
      if (ec != std::errc() || end != last) return false;
    }
    return WriteDouble(value, out_).ok();
  }

  std::string_view in_;
  std::string& out_;
  std::string_view prefix_;
  std::string_view indent_;
  size_t pos_ = 0;
  size_t depth_ = 0;
};

}  // namespace

bool ReindentWritten(std::string_view written, std::string& out, std::string_view prefix, std::string_view indent) {
  const size_t start = out.size();
  if (Reindenter(written, out, prefix, indent).Run()) return true;
  out.resize(start);
  return false;
}

}  // namespace ml::jsonx
