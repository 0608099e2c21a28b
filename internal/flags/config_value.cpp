/*
 * Builds tagged configuration values and converts them to text, integers, booleans and lists. A
 * factory sets the kind and the field that belongs to it, and a conversion switches on that kind
 * before it reads a field. Integer reads meet in IntegerOf, which separates "no integer here"
 * (nullopt) from "too large" (an error). CheckedIntegerOf stands in front of it for the checked
 * reads and refuses fractions and booleans. The checked functions hand errors to their caller,
 * while ToInt and ToIntSlice turn them into 0 and an empty list.
 */
#include "internal/flags/config_value.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "internal/cli/values.h"
#include "internal/fmtx/sprintf.h"

namespace ml::flags {

ConfigValue::ConfigValue() = default;
ConfigValue::~ConfigValue() = default;
ConfigValue::ConfigValue(const ConfigValue&) = default;
ConfigValue::ConfigValue(ConfigValue&&) noexcept = default;
ConfigValue& ConfigValue::operator=(const ConfigValue&) = default;
ConfigValue& ConfigValue::operator=(ConfigValue&&) noexcept = default;

ConfigValue ConfigValue::Null() { return ConfigValue(); }

ConfigValue ConfigValue::Bool(bool v) {
  ConfigValue c;
  c.kind = Kind::kBool;
  c.bool_value = v;
  return c;
}
ConfigValue ConfigValue::Int(int64_t v) {
  ConfigValue c;
  c.kind = Kind::kInt;
  c.int_value = v;
  return c;
}
ConfigValue ConfigValue::Double(double v) {
  ConfigValue c;
  c.kind = Kind::kDouble;
  c.double_value = v;
  return c;
}
ConfigValue ConfigValue::String(std::string v) {
  ConfigValue c;
  c.kind = Kind::kString;
  c.string_value = std::move(v);
  return c;
}
ConfigValue ConfigValue::List(std::vector<ConfigValue> v) {
  ConfigValue c;
  c.kind = Kind::kList;
  c.list = std::move(v);
  return c;
}
ConfigValue ConfigValue::StringList(const std::vector<std::string>& v) {
  std::vector<ConfigValue> list;
  for (const auto& s : v) list.push_back(String(s));
  return List(std::move(list));
}
ConfigValue ConfigValue::IntList(const std::vector<int64_t>& v) {
  std::vector<ConfigValue> list;
  for (int64_t i : v) list.push_back(Int(i));
  return List(std::move(list));
}

namespace {

// Shortest text that reads back as the same double, without an exponent for
// ordinary magnitudes (5.5, 0.25, 100).
std::string DoubleText(double d) {
  // Whole numbers take this path because %g would print 100 as 1e+02 at precision 1. The 1e15
  // bound also keeps the cast within int64.
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) {
    return std::to_string(static_cast<int64_t>(d));
  }
  char buffer[64];
  // 17 significant digits identify any double, so the loop ends with an exact text: 5.5 fails at
  // one digit and stops at two. NaN equals nothing, runs through every precision and prints as a
  // NaN text.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof(buffer), "%.*g", precision, d);
    if (std::strtod(buffer, nullptr) == d) break;
  }
  return buffer;
}

// "5.0" and "5.00" read as 5, as the loose integer conversion allows.
std::string TrimZeroDecimal(const std::string& text) {
  size_t dot = text.find('.');
  // A text that starts with the dot stays as it is, since cutting ".0" would leave nothing. "5."
  // has no digits to check after the dot and becomes "5".
  if (dot == std::string::npos || dot == 0) return text;
  for (size_t i = dot + 1; i < text.size(); ++i) {
    if (text[i] != '0') return text;
  }
  return text.substr(0, dot);
}

// The integer a value stands for: nullopt for a value that is no integer at
// all, an error for a number beyond 64 bits, which must not be wrapped.
Result<std::optional<int64_t>> IntegerOf(const ConfigValue& value) {
  switch (value.kind) {
    case ConfigValue::Kind::kInt:
      return std::optional<int64_t>(value.int_value);
    case ConfigValue::Kind::kDouble: {
      const double d = value.double_value;
      // Every double in [-2^63, 2^63) converts; NaN fails both comparisons.
      if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) {
        return Error::FromPayload(
            cli::IntegerRangeError(fmtx::Sprintf("strconv.ParseInt: parsing %q: value out of range", DoubleText(d))));
      }
      // The cast cuts toward zero, so 5.5 gives 5 and -5.5 gives -5. Checked reads have refused
      // fractions before they get here.
      return std::optional<int64_t>(static_cast<int64_t>(d));
    }
    case ConfigValue::Kind::kBool:
      return std::optional<int64_t>(value.bool_value ? 1 : 0);
    case ConfigValue::Kind::kString: {
      Result<int64_t> parsed = cli::ParseInteger(TrimZeroDecimal(value.string_value));
      if (parsed.ok()) return std::optional<int64_t>(*parsed);
      // A range error must survive as an error; other parse failures mean the text is no integer
      // and become nullopt.
      if (parsed.error().As<cli::IntegerRangeError>() != nullptr) return parsed.error();
      return std::optional<int64_t>();
    }
    case ConfigValue::Kind::kNull:
      return std::optional<int64_t>(0);
    default:
      return std::optional<int64_t>();
  }
}

// IntegerOf for values that become IDs and counts: a number with a fraction
// or a boolean from a configuration file is refused instead of being cut to
// a whole number (5.5 named test 5, true named test 1).
Result<std::optional<int64_t>> CheckedIntegerOf(const ConfigValue& value) {
  // NaN differs from its own trunc and is refused here as a syntax error. Infinity equals its
  // trunc, passes, and gets the range error in IntegerOf.
  if (value.kind == ConfigValue::Kind::kBool ||
      (value.kind == ConfigValue::Kind::kDouble && value.double_value != std::trunc(value.double_value))) {
    return cli::IntegerSyntaxError(ToText(value));
  }
  return IntegerOf(value);
}

// Folds the range error into nullopt, so ToInt cannot tell a number that is too large from text
// such as "abc": both read as 0.
std::optional<int64_t> StrictInt(const ConfigValue& value) {
  Result<std::optional<int64_t>> integer = IntegerOf(value);
  if (!integer.ok()) return std::nullopt;
  return *integer;
}

}  // namespace

// Null, lists and maps have no text form and give the empty string, which is also what a nested
// list becomes as an element in ToStringSlice.
std::string ToText(const ConfigValue& value) {
  switch (value.kind) {
    case ConfigValue::Kind::kString:
      return value.string_value;
    case ConfigValue::Kind::kInt:
      return std::to_string(value.int_value);
    case ConfigValue::Kind::kDouble:
      return DoubleText(value.double_value);
    case ConfigValue::Kind::kBool:
      return value.bool_value ? "true" : "false";
    default:
      return "";
  }
}

int64_t ToInt(const ConfigValue& value) { return StrictInt(value).value_or(0); }

Result<int64_t> ToIntChecked(const ConfigValue& value) {
  ML_ASSIGN_OR_RETURN(std::optional<int64_t> integer, CheckedIntegerOf(value));
  return integer.value_or(0);
}

// Numbers are true unless zero, so 0.5 counts as true. Text must match one of the listed spellings
// exactly: "yes" or "tRUE" is false, and so are null, lists and maps.
bool ToBool(const ConfigValue& value) {
  switch (value.kind) {
    case ConfigValue::Kind::kBool:
      return value.bool_value;
    case ConfigValue::Kind::kInt:
      return value.int_value != 0;
    case ConfigValue::Kind::kDouble:
      return value.double_value != 0;
    case ConfigValue::Kind::kString: {
      const std::string& s = value.string_value;
      return s == "1" || s == "t" || s == "T" || s == "true" || s == "TRUE" || s == "True";
    }
    default:
      return false;
  }
}

// nullopt means the kind cannot be read as a list, unlike an empty vector, which an empty list or
// a blank text gives.
std::optional<std::vector<std::string>> ToStringSlice(const ConfigValue& value) {
  if (value.kind == ConfigValue::Kind::kList) {
    std::vector<std::string> out;
    for (const auto& element : value.list) out.push_back(ToText(element));
    return out;
  }
  if (value.kind == ConfigValue::Kind::kString) {
    std::vector<std::string> out;
    // Stream extraction skips runs of white space and yields no empty words. Commas do not split:
    // "a,b c" gives "a,b" and "c".
    std::istringstream words(value.string_value);
    std::string word;
    while (words >> word) out.push_back(word);
    return out;
  }
  return std::nullopt;
}

// A text is read as the option reads it on the command line, so that a
// variable holding 010 names test 10 there too, not test 8.
Result<std::vector<int64_t>> ToIntSliceChecked(const ConfigValue& value) {
  std::vector<int64_t> elements;
  if (value.kind == ConfigValue::Kind::kList) {
    for (const auto& element : value.list) {
      ML_ASSIGN_OR_RETURN(std::optional<int64_t> integer, CheckedIntegerOf(element));
      if (!integer) return cli::IntegerSyntaxError(ToText(element));
      elements.push_back(*integer);
    }
    return elements;
  }
  if (value.kind == ConfigValue::Kind::kString) {
    // An empty text is an empty list; without this exit the loop would hand the parser an empty
    // piece.
    if (value.string_value.empty()) return elements;
    std::string_view rest = value.string_value;
    while (true) {
      size_t comma = rest.find(',');
      // With no comma left, substr(0, npos) takes the whole remainder. "1,2,3" is parsed as "1",
      // "2" and then "3".
      ML_ASSIGN_OR_RETURN(int64_t parsed, cli::ParseDecimalInteger(rest.substr(0, comma)));
      elements.push_back(parsed);
      // The loop has to end before the prefix is removed: npos + 1 wraps to 0, which would leave
      // the rest unchanged and parse it forever.
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    return elements;
  }
  // Null has to be caught before the single-value path, where IntegerOf would read it as 0 and
  // produce a list holding 0.
  if (value.kind == ConfigValue::Kind::kNull) return elements;
  // A lone number becomes a list of one, 7 giving {7}. A map holds no integer and ends in the
  // syntax error below.
  ML_ASSIGN_OR_RETURN(std::optional<int64_t> integer, CheckedIntegerOf(value));
  if (!integer) return cli::IntegerSyntaxError(ToText(value));
  return std::vector<int64_t>{*integer};
}

// One bad element discards the whole list instead of shortening it, and the caller sees no error.
std::vector<int64_t> ToIntSlice(const ConfigValue& value) {
  Result<std::vector<int64_t>> elements = ToIntSliceChecked(value);
  return elements.ok() ? *elements : std::vector<int64_t>{};
}

}  // namespace ml::flags
