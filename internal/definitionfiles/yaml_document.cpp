/*
 * Converts between YAML text and generic JSON values, using yaml-cpp for the syntax. ParseYAML
 * loads the text, and Convert walks the node tree, charging each value to one Budget shared by the
 * whole walk, while ScalarValue picks the type of each scalar. WriteYAML goes the other way
 * through Emit, which quotes texts so that ScalarValue reads them back as texts. Failures of the
 * library, thrown or recorded, come out as an Error.
 */
#include "internal/definitionfiles/yaml_document.h"

#include <yaml-cpp/yaml.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "internal/errors/repeated_key.h"
#include "internal/fmtx/read_double.h"
#include "internal/fmtx/sprintf.h"

namespace ml::definitionfiles {
namespace {

bool IsNullWord(const std::string& text) {
  return text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL";
}

// Just these spellings are booleans; yes, no, on and off stay text.
std::optional<bool> BoolWord(const std::string& text) {
  if (text == "true" || text == "True" || text == "TRUE") return true;
  if (text == "false" || text == "False" || text == "FALSE") return false;
  return std::nullopt;
}

// A plain scalar that is a JSON number; YAML's other number forms (hex, .inf)
// stay text, since the service would not take them either.
std::optional<jsonx::Value> NumberWord(const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin == end) return std::nullopt;
  const char* digits = (*begin == '-' || *begin == '+') ? begin + 1 : begin;
  // A digit must follow the optional sign. This keeps .5, -.inf and a lone + as text, and also
  // +-5, which would otherwise get through once the plus is skipped below.
  if (digits == end || !std::isdigit(static_cast<unsigned char>(*digits))) return std::nullopt;
  const bool integral = text.find_first_of(".eE") == std::string::npos;
  if (integral) {
    int64_t value = 0;
    // std::from_chars takes a minus but no plus, so a leading plus is stepped over. An integer too
    // large for int64_t falls through to the double reading below.
    auto [at, ec] = std::from_chars(*begin == '+' ? begin + 1 : begin, end, value);
    if (ec == std::errc() && at == end) {
      // From this size on a double can no longer tell all integers apart, so the value is kept as
      // an integer.
      if (value >= jsonx::kExactDoubleIntegers || value <= -jsonx::kExactDoubleIntegers) {
        return jsonx::Value::ExactInteger(value);
      }
      return jsonx::Value::Number(static_cast<double>(value));
    }
  }
  double value = 0;
  auto [at, ec] = fmtx::ReadDouble(*begin == '+' ? begin + 1 : begin, end, value);
  // Leftover characters, as in 1.2.3, or a result that is not finite give no number, and
  // ScalarValue then keeps the text.
  if (ec != std::errc() || at != end || !std::isfinite(value)) return std::nullopt;
  return jsonx::Value::Number(value);
}

jsonx::Value ScalarValue(const YAML::Node& node) {
  const std::string& text = node.Scalar();
  // yaml-cpp tags a plain scalar with "?", so 5 is a number and "5" is text. A scalar with an
  // explicit tag also differs from "?" and stays text.
  if (node.Tag() != "?") return jsonx::Value::String(text);  // quoted: always text
  if (IsNullWord(text)) return jsonx::Value::Null();
  if (auto flag = BoolWord(text)) return jsonx::Value::Bool(*flag);
  if (auto number = NumberWord(text)) return *number;
  return jsonx::Value::String(text);
}

// What converting a document may make: a value and the bytes of its text
// each count. A file without aliases makes less than it holds, and a few
// aliases repeat a few parts of it; aliases of aliases would multiply a small
// file into billions of values, so the walk stops at a bound set by the
// file's size.
class Budget {
 public:
  // A file of 100 bytes may make 16 * 100 + 65536 = 67136 units. The fixed part leaves small files
  // room for ordinary aliases.
  explicit Budget(size_t file_bytes) : left_(kTimesFileSize * file_bytes + kBase) {}

  // A value costs 1 plus its text, so a text of 5 bytes costs 6. The comparison comes before the
  // subtraction because `left_` is unsigned and would wrap around to a huge allowance.
  bool Take(size_t text_bytes) {
    const size_t cost = 1 + text_bytes;
    if (cost > left_) return false;
    left_ -= cost;
    return true;
  }

  static constexpr size_t kTimesFileSize = 16;
  static constexpr size_t kBase = size_t{1} << 16;

 private:
  size_t left_;
};

Error OverBudget() {
  return Error::New(
      fmtx::Sprintf("the file's aliases make more than %d times what it holds (aliases that repeat aliases?)",
                    int(Budget::kTimesFileSize)));
}

// Each alias leads to the node it names, so the walk enters that node again and pays for it again.
// The charge comes before the conversion, which stops a runaway document before its values are
// built.
Result<jsonx::Value> Convert(const YAML::Node& node, Budget& budget) {
  const bool scalar = node.Type() == YAML::NodeType::Scalar;
  if (!budget.Take(scalar ? node.Scalar().size() : 0)) return OverBudget();
  switch (node.Type()) {
    case YAML::NodeType::Scalar:
      return ScalarValue(node);
    case YAML::NodeType::Sequence: {
      jsonx::Value::Array list;
      for (const auto& element : node) {
        ML_ASSIGN_OR_RETURN(auto converted, Convert(element, budget));
        list.push_back(std::move(converted));
      }
      return jsonx::Value::MakeArray(std::move(list));
    }
    case YAML::NodeType::Map: {
      jsonx::Value object = jsonx::Value::MakeObject();
      for (const auto& entry : node) {
        if (!entry.first.IsScalar()) return Error::New("a mapping key must be a plain text");
        if (!budget.Take(entry.first.Scalar().size())) return OverBudget();
        // Keys are compared by their text whatever their quoting, so 1 and "1" in one mapping
        // count as repeated.
        if (object.Find(entry.first.Scalar()) != nullptr) return RepeatedKeyError(entry.first.Scalar());
        ML_ASSIGN_OR_RETURN(auto converted, Convert(entry.second, budget));
        object.Set(entry.first.Scalar(), std::move(converted));
      }
      return object;
    }
    default:
      return jsonx::Value::Null();
  }
}

Status Emit(const jsonx::Value& value, YAML::Emitter& out) {
  switch (value.type()) {
    case jsonx::Value::Type::kNull:
      out << YAML::Null;
      break;
    case jsonx::Value::Type::kBool:
      out << (value.AsBool() ? "true" : "false");
      break;
    case jsonx::Value::Type::kNumber: {
      std::string digits;
      // An exact integer is written from its own digits, since going through a double could change
      // the last ones. The digits go out unquoted, so NumberWord reads them as a number again.
      if (!value.AppendExactInteger(digits)) ML_TRY(jsonx::WriteDouble(value.AsNumber(), digits));
      out << digits;
      break;
    }
    case jsonx::Value::Type::kString:
      out << YAML::DoubleQuoted << value.AsString();
      break;
    case jsonx::Value::Type::kArray:
      // An empty list is written as [] and an empty object below as {}, so that neither reads back
      // as null.
      if (value.AsArray().empty()) {
        out << YAML::Flow << YAML::BeginSeq << YAML::EndSeq;
        break;
      }
      out << YAML::BeginSeq;
      for (const auto& element : value.AsArray()) ML_TRY(Emit(element, out));
      out << YAML::EndSeq;
      break;
    case jsonx::Value::Type::kObject:
      if (value.AsObject().empty()) {
        out << YAML::Flow << YAML::BeginMap << YAML::EndMap;
        break;
      }
      out << YAML::BeginMap;
      for (const auto& [key, member] : value.AsObject()) {
        out << YAML::Key << YAML::DoubleQuoted << key << YAML::Value;
        ML_TRY(Emit(member, out));
      }
      out << YAML::EndMap;
      break;
  }
  return Status::Ok();
}

}  // namespace

Result<jsonx::Value> ParseYAML(std::string_view text) {
  // yaml-cpp throws on malformed text. Convert runs inside the try as well, because access to
  // nodes can throw too.
  try {
    // One test a file: a second document would be dropped unseen.
    std::vector<YAML::Node> documents = YAML::LoadAll(std::string(text));
    if (documents.size() > 1) return Error::New("the file holds more than one YAML document");
    Budget budget(text.size());
    // A text without any document gives an empty list; the default node stands in for it and
    // converts to null.
    return Convert(documents.empty() ? YAML::Node() : documents.front(), budget);
  } catch (const YAML::Exception& e) {
    return Error::New(e.what());
  }
}

Result<std::string> WriteYAML(const jsonx::Value& value) {
  YAML::Emitter out;
  out.SetIndent(2);
  ML_TRY(Emit(value, out));
  // The emitter does not throw on misuse but records the error, so its state has to be checked
  // before the text is used.
  if (!out.good()) return Error::New(out.GetLastError());
  std::string text = out.c_str();
  text.push_back('\n');
  return text;
}

}  // namespace ml::definitionfiles
