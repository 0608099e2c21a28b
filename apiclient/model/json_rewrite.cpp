#include "apiclient/model/json_rewrite.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "apiclient/model/json_write.h"
#include "internal/jsonx/ondemand_value.h"
#include "internal/jsonx/value.h"

namespace ml::apiclient::jsonrewrite {
namespace {

namespace od = simdjson::ondemand;
using simdjson::SUCCESS;

// Deeper text is left to the document parser, whose own limit then decides.
constexpr int kMaxDepth = 512;
// The generator keeps every model within this many fields.
constexpr int kMaxFields = 128;

// One field as written into an object: `"key":value,`, from `start` up to
// the next field's start.
struct Piece {
  int rank;
  size_t start;
};

// The reader's rules applied while reading, the writer's while writing, in
// one pass over the document. Every method returns false as soon as it meets
// something it cannot vouch for; the caller then discards what was written.
class Rewriter {
 public:
  explicit Rewriter(std::string& out) : out_(out) {}

  bool Document(od::document& document, const ModelSpec& spec) {
    od::object object;
    if (document.get_object().get(object) != SUCCESS) return false;
    // Answers are read by the lenient rules at the top.
    if (!Object(object, spec, false, 1)) return false;
    // Nothing but blanks may follow: a location left means another token.
    const char* rest = nullptr;
    return document.current_location().get(rest) != SUCCESS;
  }

 private:
  // A model's object: the fields it knows, in writing order.
  bool Object(od::object object, const ModelSpec& spec, bool strict, int depth) {
    if (depth > kMaxDepth) return false;
    // A model with required keys reads strictly, and so do the models inside it.
    strict = strict || spec.required > 0;
    bool seen[kMaxFields] = {};
    Piece pieces[kMaxFields];
    int count = 0;
    int required = 0;
    out_ += '{';
    const size_t body = out_.size();
    for (auto member : object) {
      od::field field;
      std::string_view key;
      if (std::move(member).get(field) != SUCCESS || !jsonx::OnDemandPlainKey(field, key)) return false;
      const int index = jsonread::FindField(spec.keys, spec.count, key);
      if (index < 0) {
        if (strict) return false;
        if (!Skip(field.value(), depth + 1)) return false;
        continue;
      }
      if (seen[index]) return false;
      seen[index] = true;
      const FieldSpec& f = spec.fields[index];
      // Required keys count only when spelled exactly.
      if (f.required && key == f.key) ++required;
      const size_t start = out_.size();
      if (!Field(field.value(), f, strict, depth + 1)) return false;
      if (out_.size() > start) pieces[count++] = Piece{f.rank, start};
    }
    if (required != spec.required) return false;
    Order(pieces, count, body);
    if (count > 0) out_.pop_back();  // the last field's comma
    out_ += '}';
    return true;
  }

  void Key(const FieldSpec& f) {
    out_ += '"';
    out_ += f.key;
    out_ += "\":";
  }

  bool Field(od::value value, const FieldSpec& f, bool strict, int depth) {
    bool null = false;
    if (!IsNull(value, null)) return false;
    switch (f.rule) {
      case Rule::kRequired:
        Key(f);
        if (!(null ? Zero(f.kind, f.model) : Value(value, f.kind, f.model, strict, depth))) return false;
        break;
      case Rule::kNullable:
        Key(f);
        if (null) {
          out_ += "null";
        } else if (!Value(value, f.kind, f.model, false, depth)) {  // read by the lenient rules
          return false;
        }
        break;
      case Rule::kOptional:
      case Rule::kRequiredList:
      case Rule::kNonEmptyList: {
        if (null) {
          if (f.rule == Rule::kRequiredList) {
            Key(f);
            out_ += "null";
            break;
          }
          return true;
        }
        const size_t start = out_.size();
        Key(f);
        const size_t value_start = out_.size();
        bool ok = false;
        switch (f.shape) {
          case Shape::kValue:
            ok = Value(value, f.kind, f.model, strict, depth);
            break;
          case Shape::kList:
            ok = List(value, f.kind, f.model, strict, depth);
            break;
          case Shape::kMap:
            ok = Map(value);
            break;
        }
        if (!ok) return false;
        if (f.rule == Rule::kNonEmptyList && out_.size() - value_start == 2) {  // "[]"
          out_.resize(start);
          return true;
        }
        break;
      }
    }
    out_ += ',';
    return true;
  }

  // Whether the value is null; a token that starts like null but is not one fails.
  static bool IsNull(od::value& value, bool& null) {
    od::json_type type;
    if (value.type().get(type) != SUCCESS) return false;
    null = type == od::json_type::null;
    if (!null) return true;
    bool is_null = false;
    return value.is_null().get(is_null) == SUCCESS && is_null;
  }

  // What the writer gives for a value the reader left at zero.
  bool Zero(Kind kind, const ModelSpec* model) {
    switch (kind) {
      case Kind::kBool:
        return WriteJson(false, out_).ok();
      case Kind::kInt32:
        return WriteJson(int32_t{0}, out_).ok();
      case Kind::kInt64:
        return WriteJson(int64_t{0}, out_).ok();
      case Kind::kFloat32:
        return WriteJson(0.0f, out_).ok();
      case Kind::kFloat64:
        return WriteJson(0.0, out_).ok();
      case Kind::kString:
        return WriteJson(std::string(), out_).ok();
      case Kind::kAny:
        return WriteJson(jsonx::Value(), out_).ok();
      case Kind::kModel:
        // A strict model read from null misses its required keys; any other
        // writes no field at all.
        if (model->required > 0) return false;
        out_ += "{}";
        return true;
    }
    return false;
  }

  // A value that is not null, read by the rules of its kind.
  bool Value(od::value value, Kind kind, const ModelSpec* model, bool strict, int depth) {
    switch (kind) {
      case Kind::kBool: {
        bool b = false;
        return value.get_bool().get(b) == SUCCESS && WriteJson(b, out_).ok();
      }
      case Kind::kInt32: {
        int64_t i = 0;
        if (!Integer(value, i) || i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) {
          return false;
        }
        return WriteJson(static_cast<int32_t>(i), out_).ok();
      }
      case Kind::kInt64: {
        int64_t i = 0;
        return Integer(value, i) && WriteJson(i, out_).ok();
      }
      case Kind::kFloat32: {
        double d = 0;
        if (!Number(value, d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
        return WriteJson(static_cast<float>(d), out_).ok();
      }
      case Kind::kFloat64: {
        double d = 0;
        return Number(value, d) && WriteJson(d, out_).ok();
      }
      case Kind::kString: {
        std::string_view text;
        if (!String(value, text)) return false;
        jsonx::WriteString(text, out_);
        return true;
      }
      case Kind::kAny: {
        jsonx::Value generic;
        return Generic(value, generic, depth) && WriteJson(generic, out_).ok();
      }
      case Kind::kModel: {
        od::object object;
        return value.get_object().get(object) == SUCCESS && Object(object, *model, strict, depth);
      }
    }
    return false;
  }

  // Integers as the document parser types them: only those that fit 64 signed bits.
  static bool Integer(od::value& value, int64_t& out) {
    od::number number;
    if (value.get_number().get(number) != SUCCESS || !number.is_int64()) return false;
    out = number.get_int64();
    return true;
  }

  // Any number, as a double the way the reader converts it.
  static bool Number(od::value& value, double& out) { return jsonx::ReadOnDemandNumber(value, out); }

  // A text without escapes is taken where it lies; only texts with escapes
  // are decoded (into the parser's own buffer).
  static bool String(od::value& value, std::string_view& out) {
    const std::string_view token = value.raw_json_token();
    if (token.size() < 2 || token.front() != '"') return false;
    const size_t close = token.find_last_of('"');
    if (close == 0) return false;
    const std::string_view raw = token.substr(1, close - 1);
    if (raw.find('\\') == std::string_view::npos) {
      out = raw;
      // Taken as a token, a value would be skipped later by a walk that only
      // balances brackets and lets a misplaced ':' or ',' after it through.
      od::raw_json_string consumed;
      return value.get_raw_json_string().get(consumed) == SUCCESS;
    }
    return value.get_string().get(out) == SUCCESS;
  }

  bool List(od::value value, Kind kind, const ModelSpec* model, bool strict, int depth) {
    if (depth > kMaxDepth) return false;
    od::array array;
    if (value.get_array().get(array) != SUCCESS) return false;
    out_ += '[';
    const size_t open = out_.size();
    for (auto element : array) {
      od::value item;
      bool null = false;
      if (std::move(element).get(item) != SUCCESS || !IsNull(item, null)) return false;
      if (!(null ? Zero(kind, model) : Value(item, kind, model, strict, depth + 1))) return false;
      out_ += ',';
    }
    if (out_.size() > open) {
      out_.back() = ']';
    } else {
      out_ += ']';
    }
    return true;
  }

  // A map of texts: a null value reads as the empty text, a repeated key keeps
  // its last value, and the keys are written in byte order.
  bool Map(od::value value) {
    od::object object;
    if (value.get_object().get(object) != SUCCESS) return false;
    std::map<std::string, std::string> map;
    for (auto member : object) {
      od::field field;
      std::string_view key;
      if (std::move(member).get(field) != SUCCESS || field.unescaped_key().get(key) != SUCCESS) return false;
      std::string& text = map[std::string(key)];
      bool null = false;
      if (!IsNull(field.value(), null)) return false;
      std::string_view read;
      if (null) {
        text.clear();
      } else if (String(field.value(), read)) {
        text.assign(read);
      } else {
        return false;
      }
    }
    return WriteJson(map, out_).ok();
  }

  // A free-form value, as the reader makes it generic.
  bool Generic(od::value value, jsonx::Value& out, int depth) {
    return jsonx::ReadOnDemandValue(value, out, depth, kMaxDepth,
                                    [](od::value& text, std::string_view& read) { return String(text, read); });
  }

  // A value of a key the model does not know: read through, so that whatever
  // the document parser would reject is rejected here as well.
  bool Skip(od::value value, int depth) {
    if (depth > kMaxDepth) return false;
    od::json_type type;
    if (value.type().get(type) != SUCCESS) return false;
    switch (type) {
      case od::json_type::null: {
        bool is_null = false;
        return value.is_null().get(is_null) == SUCCESS && is_null;
      }
      case od::json_type::boolean: {
        bool b = false;
        return value.get_bool().get(b) == SUCCESS;
      }
      case od::json_type::number: {
        double number = 0;
        return Number(value, number);
      }
      case od::json_type::string: {
        std::string_view text;
        return String(value, text);
      }
      case od::json_type::array: {
        od::array array;
        if (value.get_array().get(array) != SUCCESS) return false;
        for (auto element : array) {
          od::value item;
          if (std::move(element).get(item) != SUCCESS || !Skip(item, depth + 1)) return false;
        }
        return true;
      }
      case od::json_type::object: {
        od::object object;
        if (value.get_object().get(object) != SUCCESS) return false;
        for (auto member : object) {
          od::field field;
          std::string_view key;
          if (std::move(member).get(field) != SUCCESS || !jsonx::OnDemandPlainKey(field, key) ||
              !Skip(field.value(), depth + 1))
            return false;
        }
        return true;
      }
    }
    return false;
  }

  // Puts the fields written from `body` on into writing order. Answers mostly
  // come in that order already; otherwise the largest field (typically the
  // one holding the answer's long list) is moved once and only the others
  // are copied aside.
  void Order(Piece* pieces, int count, size_t body) {
    bool ordered = true;
    for (int i = 1; i < count && ordered; ++i) ordered = pieces[i - 1].rank < pieces[i].rank;
    if (ordered) return;
    std::vector<size_t> ends(static_cast<size_t>(count));
    size_t largest = 0;
    for (int i = 0; i < count; ++i) {
      ends[size_t(i)] = i + 1 < count ? pieces[i + 1].start : out_.size();
      if (ends[size_t(i)] - pieces[i].start > ends[largest] - pieces[largest].start) largest = size_t(i);
    }
    std::string others;
    std::vector<std::pair<int, std::pair<size_t, size_t>>> order;  // rank, then where the field is now
    for (int i = 0; i < count; ++i) {
      const size_t length = ends[size_t(i)] - pieces[i].start;
      if (size_t(i) == largest) {
        order.push_back({pieces[i].rank, {std::string::npos, length}});
      } else {
        order.push_back({pieces[i].rank, {others.size(), length}});
        others.append(out_, pieces[i].start, length);
      }
    }
    std::sort(order.begin(), order.end());
    size_t at = body;
    for (const auto& [rank, where] : order) {
      if (where.first == std::string::npos) {
        std::memmove(out_.data() + at, out_.data() + pieces[largest].start, where.second);
      }
      at += where.second;
    }
    at = body;
    for (const auto& [rank, where] : order) {
      if (where.first != std::string::npos) std::memcpy(out_.data() + at, others.data() + where.first, where.second);
      at += where.second;
    }
  }

  std::string& out_;
};

}  // namespace

bool Rewrite(std::string_view json, size_t capacity, const ModelSpec& spec, std::string& out) {
  if (json.empty()) return false;
  od::parser parser;
  simdjson::padded_string copy;
  const char* text = json.data();
  if (capacity < json.size() + simdjson::SIMDJSON_PADDING) {
    copy = simdjson::padded_string(json);
    text = copy.data();
    capacity = copy.size() + simdjson::SIMDJSON_PADDING;
  }
  od::document document;
  if (parser.iterate(text, json.size(), capacity).get(document) != SUCCESS) return false;
  const size_t start = out.size();
  Rewriter rewriter(out);
  if (rewriter.Document(document, spec)) return true;
  out.resize(start);
  return false;
}

}  // namespace ml::apiclient::jsonrewrite
