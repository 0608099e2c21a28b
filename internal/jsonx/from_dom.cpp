#include "internal/jsonx/from_dom.h"

#include <cstdint>
#include <optional>
#include <string>

#include "internal/fmtx/sprintf.h"
#include "internal/jsonx/parse_repair.h"
#include "internal/jsonx/white_space.h"
#include "internal/unicode/utf8.h"

namespace ml::jsonx {

namespace {

// Replaces every invalid UTF-8 sequence by U+FFFD.
std::string SanitizeUtf8(std::string_view in) {
  std::string out;
  out.reserve(in.size() + 16);
  size_t i = 0;
  while (i < in.size()) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    if (c < 0x80) {
      out += char(c);
      ++i;
      continue;
    }
    const size_t len = unicode::DecodeUTF8(in, i).length;
    const bool ok = len > 0;
    if (ok) {
      out.append(in.substr(i, len));
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

}  // namespace

namespace {

// Texts from this size on give the parser's working memory (an index of
// about half the size of the text) back after parsing; the document stays.
constexpr size_t kKeepWorkingMemoryBelow = size_t{1} << 20;

// The parsed document is kept apart from the parser, so that the parser's
// working memory can go while the document is still read.
struct ThreadParser {
  simdjson::dom::parser parser;
  simdjson::dom::document document;
};

ThreadParser& Current() {
  thread_local ThreadParser state;
  return state;
}

Status Parse(std::string_view json, bool padded, simdjson::dom::element& root) {
  ThreadParser& state = Current();
  // An empty view may carry a null pointer, which the parser would copy from.
  if (json.empty()) return Error::New("unexpected end of JSON input");
  auto result = state.parser.parse_into_document(state.document, json.data(), json.size(), !padded);
  // The document keeps its own copy of everything, so mended text can go as
  // soon as it is parsed.
  std::string mended;
  if (result.error() == simdjson::UTF8_ERROR) {
    mended = SanitizeUtf8(json);
    result = state.parser.parse_into_document(state.document, mended.data(), mended.size(), true);
  }
  const std::string_view read = mended.empty() ? json : std::string_view(mended);
  const simdjson::error_code error = result.error();
  // Any refusal may be one of the forms mended below: simdjson names an
  // integer beyond 64 bits NUMBER_ERROR in some versions and BIGINT_ERROR in
  // later ones. Text that holds none of them is left as it is.
  if ((error != simdjson::SUCCESS && error != simdjson::EMPTY) || MayHoldNegativeZero(read)) {
    if (std::optional<std::string> repaired = RepairForParser(read)) {
      mended = std::move(*repaired);
      result = state.parser.parse_into_document(state.document, mended.data(), mended.size(), true);
    }
  }
  if (json.size() >= kKeepWorkingMemoryBelow) state.parser = simdjson::dom::parser();
  if (result.error() != simdjson::SUCCESS) {
    if (result.error() == simdjson::EMPTY || TrimWhiteSpace(json).empty()) {
      return Error::New("unexpected end of JSON input");
    }
    return Error::New(fmtx::Sprintf("invalid JSON: %s", std::string(simdjson::error_message(result.error()))));
  }
  root = result.value_unsafe();
  return Status::Ok();
}

}  // namespace

Status ParseDom(std::string_view json, simdjson::dom::element& root) { return Parse(json, false, root); }

void ReleaseParser() { Current() = ThreadParser(); }

Status ParseDomInPlace(const std::string& json, simdjson::dom::element& root) {
  return Parse(json, json.capacity() - json.size() >= simdjson::SIMDJSON_PADDING, root);
}

Value FromDom(simdjson::dom::element e, Integers integers) {
  using simdjson::dom::element_type;
  switch (e.type()) {
    case element_type::NULL_VALUE:
      return Value::Null();
    case element_type::BOOL:
      return Value::Bool(e.get_bool().value_unsafe());
    case element_type::INT64: {
      const int64_t number = e.get_int64().value_unsafe();
      if (integers == Integers::kExact && (number >= kExactDoubleIntegers || number <= -kExactDoubleIntegers)) {
        return Value::ExactInteger(number);
      }
      return Value::Number(double(number));
    }
    case element_type::UINT64:
      if (integers == Integers::kExact) return Value::ExactUnsigned(e.get_uint64().value_unsafe());
      return Value::Number(double(e.get_uint64().value_unsafe()));
    case element_type::DOUBLE:
      return Value::Number(e.get_double().value_unsafe());
    case element_type::STRING:
      return Value::String(std::string(e.get_string().value_unsafe()));
    case element_type::ARRAY: {
      simdjson::dom::array array = e.get_array().value_unsafe();
      Value::Array items;
      items.reserve(array.size());
      for (simdjson::dom::element item : array) items.push_back(FromDom(item, integers));
      return Value::MakeArray(std::move(items));
    }
    case element_type::OBJECT: {
      simdjson::dom::object object = e.get_object().value_unsafe();
      Value::Object members;
      members.reserve(object.size());
      for (auto field : object) members.emplace_back(std::string(field.key), FromDom(field.value, integers));
      return Value::MakeObject(std::move(members));
    }
  }
  return Value::Null();
}

Result<Value> Parse(std::string_view text) {
  simdjson::dom::element root;
  ML_TRY(ParseDom(text, root));
  return FromDom(root, Integers::kExact);
}

}  // namespace ml::jsonx
