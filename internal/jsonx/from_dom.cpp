#include "internal/jsonx/from_dom.h"

#include <string>

#include "internal/fmtx/sprintf.h"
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
  if (result.error() == simdjson::UTF8_ERROR) {
    const std::string sanitized = SanitizeUtf8(json);
    result = state.parser.parse_into_document(state.document, sanitized.data(), sanitized.size(), true);
  }
  if (json.size() >= kKeepWorkingMemoryBelow) state.parser = simdjson::dom::parser();
  if (result.error() != simdjson::SUCCESS) {
    if (result.error() == simdjson::EMPTY || json.find_first_not_of(" \t\r\n") == std::string_view::npos) {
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

Value FromDom(simdjson::dom::element e) {
  using simdjson::dom::element_type;
  switch (e.type()) {
    case element_type::NULL_VALUE:
      return Value::Null();
    case element_type::BOOL:
      return Value::Bool(e.get_bool().value_unsafe());
    case element_type::INT64:
      return Value::Number(double(e.get_int64().value_unsafe()));
    case element_type::UINT64:
      return Value::Number(double(e.get_uint64().value_unsafe()));
    case element_type::DOUBLE:
      return Value::Number(e.get_double().value_unsafe());
    case element_type::STRING:
      return Value::String(std::string(e.get_string().value_unsafe()));
    case element_type::ARRAY: {
      simdjson::dom::array array = e.get_array().value_unsafe();
      Value::Array items;
      items.reserve(array.size());
      for (simdjson::dom::element item : array) items.push_back(FromDom(item));
      return Value::MakeArray(std::move(items));
    }
    case element_type::OBJECT: {
      simdjson::dom::object object = e.get_object().value_unsafe();
      Value::Object members;
      members.reserve(object.size());
      for (auto field : object) members.emplace_back(std::string(field.key), FromDom(field.value));
      return Value::MakeObject(std::move(members));
    }
  }
  return Value::Null();
}

Result<Value> Parse(std::string_view text) {
  simdjson::dom::element root;
  ML_TRY(ParseDom(text, root));
  return FromDom(root);
}

}  // namespace ml::jsonx
