#include "internal/cli/values.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "internal/fmtx/sprintf.h"

namespace ml::cli {
namespace {

Error SyntaxError(std::string_view function, std::string_view text) {
  return Error::New(fmtx::Sprintf("strconv.%s: parsing %q: invalid syntax", std::string(function), std::string(text)));
}

// The payload type lets a caller tell a well-formed but too large number from a syntax error
// without reading the message.
Error RangeError(std::string_view function, std::string_view text) {
  return Error::FromPayload(IntegerRangeError(
      fmtx::Sprintf("strconv.%s: parsing %q: value out of range", std::string(function), std::string(text))));
}

// Digits in the given base, no sign; false on an empty text or a bad digit.
bool ParseDigits(std::string_view digits, int base, uint64_t* out, bool* overflow) {
  if (digits.empty()) return false;
  uint64_t value = 0;
  *overflow = false;
  // The scan goes on after an overflow, so a bad character further along still makes the text a
  // syntax error rather than a range error.
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'z') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'Z') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    if (digit >= base) return false;
    // Tests before multiplying, since unsigned arithmetic would wrap silently. In base 10, a value
    // of 1844674407370955161 followed by digit 5 gives exactly the 64-bit maximum and passes;
    // followed by 6 it overflows.
    if (value > (std::numeric_limits<uint64_t>::max() - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)) {
      *overflow = true;
      value = std::numeric_limits<uint64_t>::max();
    } else if (!*overflow) {
      value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
  }
  *out = value;
  return true;
}

// Errors quote the full text, sign and prefix included, under the given function name. With
// prefixes off, "010" is decimal 10; with them on it is octal 8.
Result<int64_t> ParseSigned(std::string_view function, std::string_view text, bool prefixes) {
  std::string_view rest = text;
  bool negative = false;
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
    negative = rest[0] == '-';
    rest.remove_prefix(1);
  }
  int base = 10;
  // The length test keeps a lone "0" decimal. A bare "0x" loses its prefix, leaves no digits and
  // ends as a syntax error.
  if (prefixes && rest.size() > 1 && rest[0] == '0') {
    char p = rest[1];
    if (p == 'x' || p == 'X') {
      base = 16;
      rest.remove_prefix(2);
    } else if (p == 'o' || p == 'O') {
      base = 8;
      rest.remove_prefix(2);
    } else if (p == 'b' || p == 'B') {
      base = 2;
      rest.remove_prefix(2);
    } else {
      base = 8;
      rest.remove_prefix(1);
    }
  }
  uint64_t magnitude = 0;
  bool overflow = false;
  if (!ParseDigits(rest, base, &magnitude, &overflow)) return SyntaxError(function, text);
  constexpr uint64_t kMaxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  // The negative range reaches one further than the positive: -9223372036854775808 is accepted,
  // while 9223372036854775808 without the minus is out of range.
  if (overflow || magnitude > kMaxPositive + (negative ? 1 : 0)) return RangeError(function, text);
  // Negating while still unsigned avoids signed overflow for the smallest value, whose magnitude
  // has no positive int64_t counterpart.
  if (negative) return static_cast<int64_t>(0 - magnitude);
  return static_cast<int64_t>(magnitude);
}

bool NeedsQuotes(const std::string& field) {
  if (field.empty()) return false;
  if (field[0] == ' ' || field[0] == '\t') return true;
  return field.find_first_of(",\"\r\n") != std::string::npos;
}

}  // namespace

Result<int64_t> ParseInteger(std::string_view text) { return ParseSigned("ParseInt", text, true); }

Error IntegerSyntaxError(std::string_view text) { return SyntaxError("ParseInt", text); }

Result<int64_t> ParseDecimalInteger(std::string_view text) { return ParseSigned("ParseInt", text, false); }

// Empty text yields no fields, not one empty field. Columns in the errors are byte positions
// counted from one.
Result<std::vector<std::string>> SplitCsvRecord(std::string_view text) {
  std::vector<std::string> fields;
  if (text.empty()) return fields;
  size_t i = 0;
  while (true) {
    std::string field;
    if (i < text.size() && text[i] == '"') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        if (text[i] == '"') {
          // A doubled quote inside a quoted field stands for one quote character and does not
          // close the field.
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        field += text[i++];
      }
      // After the closing quote only a comma or the end may follow, so "\"a\"b" is rejected.
      if (!closed || (i < text.size() && text[i] != ',')) {
        return Error::New(fmtx::Sprintf("parse error on line 1, column %d: extraneous or missing \" in quoted-field",
                                        static_cast<int>(i + 1)));
      }
    } else {
      while (i < text.size() && text[i] != ',') {
        if (text[i] == '"') {
          return Error::New(
              fmtx::Sprintf("parse error on line 1, column %d: bare \" in non-quoted-field", static_cast<int>(i + 1)));
        }
        field += text[i++];
      }
    }
    fields.push_back(std::move(field));
    if (i >= text.size()) break;
    ++i;  // the comma
    // A trailing comma stands for one more, empty field: "a," gives "a" and "".
    if (i == text.size()) {
      fields.emplace_back();
      break;
    }
  }
  return fields;
}

std::string IntValue::String() const { return std::to_string(value_); }

Status IntValue::Set(std::string_view text) {
  ML_ASSIGN_OR_RETURN(value_, ParseInteger(text));
  return Status::Ok();
}

Status StringValue::Set(std::string_view text) {
  value_ = std::string(text);
  return Status::Ok();
}

// Only these exact spellings count; others such as "yes" or "tRUE" are errors and leave the value
// alone.
Status BoolValue::Set(std::string_view text) {
  if (text == "1" || text == "t" || text == "T" || text == "true" || text == "TRUE" || text == "True") {
    value_ = true;
  } else if (text == "0" || text == "f" || text == "F" || text == "false" || text == "FALSE" || text == "False") {
    value_ = false;
  } else {
    return SyntaxError("ParseBool", text);
  }
  return Status::Ok();
}

Status CountValue::Set(std::string_view text) {
  // Must be compared before integer parsing, which would read "+1" as the number 1 and set the
  // count instead of raising it.
  if (text == kIncrement) {
    ++value_;
    return Status::Ok();
  }
  ML_ASSIGN_OR_RETURN(value_, ParseInteger(text));
  return Status::Ok();
}

std::string IntSliceValue::String() const {
  std::string text = "[";
  for (size_t i = 0; i < values_.size(); ++i) {
    if (i > 0) text += ",";
    text += std::to_string(values_[i]);
  }
  return text + "]";
}

// Pieces are decimal only, so "010" is 10. An empty piece, as in "1,", "1,,2" or an empty text, is
// a syntax error.
Status IntSliceValue::Set(std::string_view text) {
  std::vector<int64_t> parsed;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    std::string_view piece =
        text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    auto number = ParseSigned("Atoi", piece, false);
    if (!number.ok()) return number.error();
    parsed.push_back(*number);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // With a default of [5], "1,2" gives [1,2] and a later "3" gives [1,2,3]. The flag is set after
  // parsing succeeds, so a failed first occurrence keeps the default.
  if (!changed_) values_.clear();
  values_.insert(values_.end(), parsed.begin(), parsed.end());
  changed_ = true;
  return Status::Ok();
}

// Quotes fields the way the CSV splitter reads them: the entry a"b is shown as "a""b".
std::string StringSliceValue::String() const {
  std::string text = "[";
  for (size_t i = 0; i < values_.size(); ++i) {
    if (i > 0) text += ",";
    const std::string& field = values_[i];
    if (!NeedsQuotes(field)) {
      text += field;
      continue;
    }
    text += '"';
    for (char c : field) {
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text + "]";
}

// Empty text parses to no entries, so as a first occurrence it clears the default and still counts
// as a change.
Status StringSliceValue::Set(std::string_view text) {
  ML_ASSIGN_OR_RETURN(std::vector<std::string> parsed, SplitCsvRecord(text));
  if (!changed_) values_.clear();
  values_.insert(values_.end(), parsed.begin(), parsed.end());
  changed_ = true;
  return Status::Ok();
}

}  // namespace ml::cli
