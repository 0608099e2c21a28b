// The one reader of written text: compact JSON as this program's writers
// write it, with keys in ascending byte order and none repeated, strings with
// exactly the escapes the writer writes, numbers the parser reads. The
// indented JSON writer, the Table writer, field paths and jq's input all read
// through it, so what they take and how they read a string, a key or a number
// is decided here once. Text it declines was not written by the writers; the
// output writes such text again from its parsed form before reading it.
//
// The scanner reports what it reads to a sink, in document order:
//   BeginObject()  Key(key, first)  EndObject(empty)
//   BeginArray()   Element(index)   EndArray(empty)
//   String(string)  Number(number) -> bool  Literal(word)
// `key` and `string` are WrittenStrings, `word` one of true, false and null.
// A sink declines a number by returning false, which ends the scan.
#pragma once

#include <simdjson.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "internal/jsonx/escape.h"
#include "internal/jsonx/number_token.h"
#include "internal/jsonx/written_runs.h"

namespace ml::jsonx {

enum class WrittenForm {
  // What the writers write for an answer, nested no deeper than the parser reads.
  kAnswer,
  // Also what the writer of jq's results writes: the numbers jq can make and
  // JSON cannot hold, as +Inf, -Inf and NaN, and results nested deeper.
  kAnyResult,
};

// Where a text came from: anywhere, and it is read with every check; or the
// program's own writers, which write nothing but written text (their fuzz
// targets hold them to it), or a check it passed, and it is taken as such:
// its strings' escapes, its key order and its UTF-8 are not checked again.
enum class TextOrigin { kAnywhere, kWriters };

// How deeply an answer may nest: as deeply as the parser reads.
inline constexpr size_t kMaxAnswerDepth = simdjson::DEFAULT_MAX_DEPTH;
// How deeply a query's result may nest: a query can wrap an answer a little
// further, and the writer of its results refuses what lies deeper.
inline constexpr size_t kMaxResultDepth = kMaxAnswerDepth + 64;

// A number as written. Integers of up to 15 digits are exact as doubles and
// their token is how the writer writes that double: `value` is then left
// unread. Every other number carries the double the parser reads from it.
struct WrittenNumber {
  std::string_view token;
  bool as_written = false;
  double value = 0;

  double Value() const {
    if (!as_written) return value;
    double read = 0;
    ReadNumberToken(token, read);
    return read;
  }
};

// The numbers JSON cannot hold, which a query's results may: written as their
// default print form, which only the result form of written text takes.
struct NonFiniteNumber {
  std::string_view token;
  double value;
};
inline constexpr NonFiniteNumber kNonFiniteNumbers[] = {
    {"+Inf", std::numeric_limits<double>::infinity()},
    {"-Inf", -std::numeric_limits<double>::infinity()},
    {"NaN", std::numeric_limits<double>::quiet_NaN()},
};

// The token of a number that is not finite.
inline std::string_view NonFiniteToken(double value) {
  if (std::isnan(value)) return kNonFiniteNumbers[2].token;
  return value > 0 ? kNonFiniteNumbers[0].token : kNonFiniteNumbers[1].token;
}

// A string or key as written, with its quotes.
struct WrittenString {
  std::string_view written;
  bool escaped = false;  // holds an escape

  // Between the quotes.
  std::string_view inner() const { return written.substr(1, written.size() - 2); }
};

// The text a written string or key stands for, handed to `piece` in runs:
// the runs between escapes as they are, and the character of each escape.
template <class Piece>
void ForEachWrittenRun(std::string_view inner, Piece&& piece) {
  size_t start = 0;
  for (size_t at = inner.find('\\'); at != std::string_view::npos; at = inner.find('\\', start)) {
    if (at > start) piece(inner.substr(start, at - start));
    const WrittenEscape escape = ReadWrittenEscape(inner.substr(at));
    if (escape.length == 0) {
      // Not in written text; taken as it stands rather than read forever.
      piece(inner.substr(at, 1));
      start = at + 1;
      continue;
    }
    piece(escape.character);
    start = at + escape.length;
  }
  if (start < inner.size()) piece(inner.substr(start));
}

template <class Piece>
void ForEachWrittenRun(const WrittenString& string, Piece&& piece) {
  if (!string.escaped) {
    piece(string.inner());
  } else {
    ForEachWrittenRun(string.inner(), piece);
  }
}

// The text of a written string or key between its quotes.
inline std::string WrittenText(std::string_view inner) {
  std::string text;
  text.reserve(inner.size());
  ForEachWrittenRun(inner, [&](std::string_view run) { text += run; });
  return text;
}

// Byte order of keys without escapes, as the parsed document orders them.
// Keys next to each other mostly differ in their first byte.
inline bool PlainKeyLess(std::string_view a, std::string_view b) {
  if (!a.empty() && !b.empty() && a.front() != b.front()) {
    return static_cast<unsigned char>(a.front()) < static_cast<unsigned char>(b.front());
  }
  return a < b;
}

// A sink that takes everything: scanning with it only checks the text.
struct CheckingSink {
  void BeginObject() {}
  void Key(const WrittenString&, bool) {}
  void EndObject(bool) {}
  void BeginArray() {}
  void Element(size_t) {}
  void EndArray(bool) {}
  void String(const WrittenString&) {}
  bool Number(const WrittenNumber&) { return true; }
  void Literal(std::string_view) {}
};

template <class Sink>
class WrittenScanner {
 public:
  WrittenScanner(std::string_view text, WrittenForm form, Sink& sink, TextOrigin origin = TextOrigin::kAnywhere)
      : text_(text),
        data_(reinterpret_cast<const unsigned char*>(text.data())),
        size_(text.size()),
        form_(form),
        max_depth_(form == WrittenForm::kAnswer ? kMaxAnswerDepth : kMaxResultDepth),
        checked_(origin == TextOrigin::kWriters),
        sink_(sink) {}

  // The whole text as one value.
  bool Document() {
    // The document reader would mend invalid UTF-8; the writers never leave any.
    if (!checked_ && !ValidUtf8(text_)) return false;
    return Value() && pos_ == size_;
  }

  static bool ValidUtf8(std::string_view text) { return simdjson::validate_utf8(text.data(), text.size()); }

  // The parts a walker that picks its own way through the text reads with.
  // The text must have passed ValidUtf8.

  // One value at the position, with its events.
  bool Value() {
    if (pos_ >= size_) return false;
    switch (data_[pos_]) {
      case '{':
        return Object();
      case '[':
        return Array();
      case '"': {
        WrittenString string;
        if (!String(string)) return false;
        sink_.String(string);
        return true;
      }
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

  size_t Position() const { return pos_; }
  void Seek(size_t position) { pos_ = position; }
  // The byte at the position; 0 at the end.
  char Peek() const { return pos_ < size_ ? static_cast<char>(data_[pos_]) : '\0'; }
  bool Take(char c) {
    if (pos_ >= size_ || data_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  // Entering a container the walker reads itself counts to the depth.
  bool Enter() { return ++depth_ <= max_depth_; }
  void Leave() { --depth_; }

  // A member's key and its colon, after the member before it (`first`: none).
  bool MemberKey(bool first, WrittenString& previous, WrittenString& key) {
    if (pos_ >= size_ || data_[pos_] != '"' || !String(key)) return false;
    // The parsed document would sort and merge these keys.
    if (!first && !checked_ && !KeysAscend(previous, key)) return false;
    previous = key;
    return Take(':');
  }

  // Text known to be written text, because the program's own writers made
  // it, is passed over without being read: only where a part ends is found.
  // Strings are passed over a run at a time, which in written text ends only
  // at its closing quote or at an escape.

  // The value at the position.
  void PassValue() {
    if (pos_ >= size_) return;
    const unsigned char c = data_[pos_];
    if (c == '"') {
      PassString();
    } else if (c == '{' || c == '[') {
      ++pos_;
      PassRestOfContainer();
    } else {
      while (pos_ < size_ && data_[pos_] != ',' && data_[pos_] != '}' && data_[pos_] != ']') ++pos_;
    }
  }
  // The rest of the container the position is in, its closing bracket included.
  void PassRestOfContainer() { pos_ += detail::ContainerEnd(data_ + pos_, size_ - pos_); }
  // A member's key, between its quotes, and its colon.
  std::string_view PassMemberKey() {
    const size_t start = pos_;
    PassString();
    const std::string_view key = text_.substr(start + 1, pos_ - start - 2);
    Take(':');
    return key;
  }

 private:
  // A string, from its opening quote on.
  void PassString() {
    bool escaped = false;
    const size_t close = ClosingQuote(escaped);
    pos_ = close < size_ ? close + 1 : size_;
  }

  // Where the string opening at the position closes in written text, where
  // a run ends only at the closing quote or at an escape: its closing quote,
  // or the end of the text; and whether it holds an escape.
  size_t ClosingQuote(bool& escaped) const {
    size_t at = pos_ + 1;
    while (at < size_) {
      at += detail::QuoteOrBackslash(data_ + at, size_ - at);
      if (at >= size_) break;
      if (data_[at] == '"') return at;
      escaped = true;
      at += 2;  // an escape's backslash and the character after it
    }
    return size_;
  }

  bool Object() {
    if (!Enter()) return false;
    ++pos_;
    sink_.BeginObject();
    if (Take('}')) {
      Leave();
      sink_.EndObject(true);
      return true;
    }
    WrittenString previous;
    for (bool first = true;; first = false) {
      WrittenString key;
      if (!MemberKey(first, previous, key)) return false;
      sink_.Key(key, first);
      if (!Value()) return false;
      if (Take(',')) continue;
      if (!Take('}')) return false;
      break;
    }
    Leave();
    sink_.EndObject(false);
    return true;
  }

  bool Array() {
    if (!Enter()) return false;
    ++pos_;
    sink_.BeginArray();
    if (Take(']')) {
      Leave();
      sink_.EndArray(true);
      return true;
    }
    for (size_t index = 0;; ++index) {
      sink_.Element(index);
      if (!Value()) return false;
      if (Take(',')) continue;
      if (!Take(']')) return false;
      break;
    }
    Leave();
    sink_.EndArray(false);
    return true;
  }

  bool Literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    sink_.Literal(word);
    return true;
  }

  // A string as the writer escapes it, from its opening quote on. Any other
  // form of a character (one the writer would have written differently) is
  // declined, so that copying the string gives what writing it again would.
  bool String(WrittenString& string) {
    if (checked_) return PassedString(string);
    size_t at = pos_ + 1;
    unsigned char bits = 0;  // every byte's bits: the top one is set by a byte above ASCII
    bool escaped = false;
    // Runs of characters the writer writes as they are, each ended by the
    // closing quote or by an escape the writer writes.
    while (true) {
      at += detail::WrittenRun(data_ + at, size_ - at, bits);
      if (at >= size_) return false;
      if (data_[at] == '"') break;
      if (data_[at] != '\\') return false;
      const size_t length = ReadWrittenEscape(text_.substr(at)).length;
      if (length == 0) return false;
      escaped = true;
      at += length;
    }
    const std::string_view written = text_.substr(pos_, at + 1 - pos_);
    if ((bits & 0x80) != 0 && HoldsWideEscape(written)) return false;
    string = WrittenString{written, escaped};
    pos_ = at + 1;
    return true;
  }

  // A string of checked text, passed over a run at a time.
  bool PassedString(WrittenString& string) {
    bool escaped = false;
    const size_t close = ClosingQuote(escaped);
    if (close >= size_) return false;
    string = WrittenString{text_.substr(pos_, close + 1 - pos_), escaped};
    pos_ = close + 1;
    return true;
  }

  // Keys are compared by the text they stand for, as the parsed document
  // orders them; only keys with escapes need reading for that.
  static bool KeysAscend(const WrittenString& previous, const WrittenString& key) {
    if (previous.escaped || key.escaped) return EscapedKeysAscend(previous, key);
    return PlainKeyLess(previous.inner(), key.inner());
  }
  [[gnu::noinline]] static bool EscapedKeysAscend(const WrittenString& previous, const WrittenString& key) {
    return WrittenText(previous.inner()) < WrittenText(key.inner());
  }

  // Numbers are read as the parser reads them (jsonx::ReadNumberToken).
  bool Number() {
    const size_t start = pos_;
    if (form_ == WrittenForm::kAnyResult) {
      for (const NonFiniteNumber& number : kNonFiniteNumbers) {
        if (text_.substr(pos_, number.token.size()) != number.token) continue;
        pos_ += number.token.size();
        return sink_.Number(WrittenNumber{number.token, false, number.value});
      }
    }
    bool integer = true;
    while (pos_ < size_) {
      const unsigned char c = data_[pos_];
      if (c == '.' || c == 'e' || c == 'E') {
        integer = false;
      } else if (!(c == '-' || c == '+' || (c >= '0' && c <= '9'))) {
        break;
      }
      ++pos_;
    }
    WrittenNumber number;
    number.token = text_.substr(start, pos_ - start);
    const size_t digits = number.token.size() - (number.token.starts_with('-') ? 1 : 0);
    if (integer && digits <= kExactIntegerDigits) {
      if (!IsJsonNumber(number.token)) return false;
      number.as_written = true;
    } else if (!ReadNumberToken(number.token, number.value)) {
      return false;
    }
    return sink_.Number(number);
  }

  // Integers of up to this many digits are exact as doubles.
  static constexpr size_t kExactIntegerDigits = 15;

  std::string_view text_;
  const unsigned char* data_;
  size_t size_;
  WrittenForm form_;
  size_t max_depth_;
  bool checked_;  // the text is known to be written text
  Sink& sink_;
  size_t pos_ = 0;
  size_t depth_ = 0;
};

// Whether `text` is written text of that form.
inline bool IsWritten(std::string_view text, WrittenForm form) {
  CheckingSink sink;
  return WrittenScanner<CheckingSink>(text, form, sink).Document();
}

}  // namespace ml::jsonx
