#include "apiclient/model/json_rewrite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "apiclient/model/json_read.h"
#include "apiclient/model/json_write.h"
#include "internal/jsonx/ondemand_number.h"
#include "internal/jsonx/ondemand_value.h"
#include "internal/jsonx/value.h"
#include "internal/jsonx/white_space.h"
#include "internal/jsonx/written_runs.h"

namespace ml::apiclient::jsonrewrite {

using simdjson::SUCCESS;

// Deeper text is left to the document parser, whose own limit then decides.
constexpr int kMaxDepth = 512;

// The order in which the service writes the keys of one model, as learned
// from the objects read so far: a service keeps one order for a model's
// objects, which need not be the writing order, and leaves some keys out.
class FieldSequence {
 public:
  FieldSequence() { place_.fill(kNowhere); }
  int size() const { return size_; }
  int at(int position) const { return order_[size_t(position)]; }
  // The place of `field` in the order, put at `position` when it has none.
  int Place(int field, int position) {
    if (place_[size_t(field)] == kNowhere) {
      for (int i = size_; i > position; --i) {
        order_[size_t(i)] = order_[size_t(i - 1)];
        place_[order_[size_t(i)]] = static_cast<uint8_t>(i);
      }
      order_[size_t(position)] = static_cast<uint8_t>(field);
      place_[size_t(field)] = static_cast<uint8_t>(position);
      ++size_;
    }
    return place_[size_t(field)];
  }

 private:
  static constexpr uint8_t kNowhere = 0xff;
  std::array<uint8_t, kMaxFields> order_;
  std::array<uint8_t, kMaxFields> place_;
  int size_ = 0;
};

class Rewriter {
 public:
  Rewriter(std::string& out, const char* text_end, const KeptFields* kept) : out(out), text_end(text_end), kept(kept) {}
  std::string& out;
  // Where the answer's text ends.
  const char* text_end;
  // The fields of the current object that are written: all when null.
  const KeptFields* kept;
  // The fields of an object copied aside while they are put in order.
  std::string aside;
  FieldSequence& Sequence(const ModelFields& model) {
    if (size_t(model.number) >= sequences_.size()) sequences_.resize(size_t(model.number) + 1);
    auto& sequence = sequences_[size_t(model.number)];
    if (!sequence) sequence = std::make_unique<FieldSequence>();
    return *sequence;
  }

 private:
  std::vector<std::unique_ptr<FieldSequence>> sequences_;
};

namespace {

// One field as written into an object: `"key":value,`, from `start` up to
// the next field's start.
struct Piece {
  int rank;
  size_t start;
};

// Whether the value is null; a token that starts like null but is not one fails.
bool IsNull(od::value& value, bool& null) {
  od::json_type type;
  if (value.type().get(type) != SUCCESS) return false;
  null = type == od::json_type::null;
  if (!null) return true;
  bool is_null = false;
  return value.is_null().get(is_null) == SUCCESS && is_null;
}

// Integers as the document parser types them: only those that fit 64 signed bits.
bool Integer(od::value& value, int64_t& out) {
  od::number number;
  if (value.get_number().get(number) != SUCCESS || !number.is_int64()) return false;
  out = number.get_int64();
  return true;
}

// Any number, as a double the way the reader converts it.
bool Number(od::value& value, double& out) { return jsonx::ReadOnDemandNumber(value, out); }

// A text without escapes is taken where it lies; only texts with escapes
// are decoded (into the parser's own buffer).
bool String(od::value& value, std::string_view& out) {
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

// A text the writer writes as it stands, found where it lies and with its
// quotes: one without escapes and without characters the writer escapes,
// the line separators among them (the parser has checked the answer's UTF-8,
// so the writer mends none). The run is looked for up to the end of the
// answer, a run ending at the closing quote, so that a short text is read
// sixteen bytes at a time as well.
bool WrittenAsItStands(const Rewriter& r, od::value& value, std::string_view& written) {
  const std::string_view token = value.raw_json_token();
  if (token.empty() || token.front() != '"') return false;
  const auto* start = reinterpret_cast<const unsigned char*>(token.data()) + 1;
  const auto* end = reinterpret_cast<const unsigned char*>(r.text_end);
  if (start >= end) return false;
  unsigned char bits = 0;
  const size_t run = jsonx::detail::WrittenRun(start, size_t(end - start), bits);
  if (run >= size_t(end - start) || start[run] != '"' || run + 2 > token.size()) return false;
  written = token.substr(0, run + 2);
  if ((bits & 0x80) != 0 && jsonx::HoldsWideEscape(written)) return false;
  // Consumed like any other text, so that the walk on checks what follows it.
  od::raw_json_string consumed;
  return value.get_raw_json_string().get(consumed) == SUCCESS;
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

// Puts the `count` fields written from `body` on, of a model with `fields`
// fields, into writing order. Answers often come in that order already;
// otherwise the largest field (typically the one holding the answer's long
// list) is moved once and only the others are copied aside.
void Order(Rewriter& r, const Piece* pieces, int count, int fields, size_t body) {
  bool ordered = true;
  for (int i = 1; i < count && ordered; ++i) ordered = pieces[i - 1].rank < pieces[i].rank;
  if (ordered) return;
  std::string& out = r.out;
  size_t lengths[kMaxFields];
  int largest = 0;
  for (int i = 0; i < count; ++i) {
    lengths[i] = (i + 1 < count ? pieces[i + 1].start : out.size()) - pieces[i].start;
    if (lengths[i] > lengths[largest]) largest = i;
  }
  // The fields by rank, each rank being a place in the model's writing order.
  constexpr uint8_t kNone = 0xff;
  uint8_t by_rank[kMaxFields];
  std::memset(by_rank, kNone, size_t(fields));
  for (int i = 0; i < count; ++i) by_rank[pieces[i].rank] = static_cast<uint8_t>(i);
  uint8_t order[kMaxFields];
  for (int rank = 0, k = 0; rank < fields; ++rank) {
    if (by_rank[rank] != kNone) order[k++] = by_rank[rank];
  }
  // Aside go the fields before the largest and those after it, a piece each.
  const size_t largest_start = pieces[largest].start;
  const size_t largest_end = largest_start + lengths[largest];
  std::string& aside = r.aside;
  aside.assign(out, body, largest_start - body);
  aside.append(out, largest_end, out.size() - largest_end);
  auto aside_at = [&](int i) { return pieces[i].start - body - (i > largest ? lengths[largest] : 0); };
  size_t at = body;
  for (int k = 0; k < count && order[k] != largest; ++k) at += lengths[order[k]];
  if (at != largest_start) std::memmove(out.data() + at, out.data() + largest_start, lengths[largest]);
  // Back come the others, fields that stay neighbours together.
  at = body;
  for (int k = 0; k < count;) {
    const int first = order[k];
    size_t run = lengths[first];
    int next = k + 1;
    if (first != largest) {
      for (; next < count && order[next] == order[next - 1] + 1 && order[next] != largest; ++next)
        run += lengths[order[next]];
      std::memcpy(out.data() + at, aside.data() + aside_at(first), run);
    }
    at += run;
    k = next;
  }
}

// A list of values of one kind; null items are what the reader leaves at zero.
bool List(Rewriter& r, od::value& value, const Kind& kind, bool strict, int depth) {
  if (depth > kMaxDepth) return false;
  od::array array;
  if (value.get_array().get(array) != SUCCESS) return false;
  std::string& out = r.out;
  out += '[';
  const size_t open = out.size();
  for (auto element : array) {
    od::value item;
    bool null = false;
    if (std::move(element).get(item) != SUCCESS || !IsNull(item, null)) return false;
    if (null ? (kind.zero == nullptr || !kind.zero(r)) : !kind.write(r, item, strict, depth + 1)) return false;
    out += ',';
  }
  if (out.size() > open) {
    out.back() = ']';
  } else {
    out += ']';
  }
  return true;
}

// Whether the key whose text starts at `raw` is `name`. The key's text is
// followed by at least its closing quote and a colon, or by the parser's
// padding, so the name is compared without a bound.
bool KeyIs(const char* raw, std::string_view name) {
  return raw[name.size()] == '"' && (name.empty() || raw[0] == name[0]) &&
         std::memcmp(raw, name.data(), name.size()) == 0;
}

// The field a key names, as the reader finds it, and the key. The fields at
// the next few places of the order the service writes are tried first, on
// the text itself; `position` is then the place after the field found. A
// key spelled as a field's name holds no escape. -1 when the field is not
// known, -2 when the key holds an escape.
int FindKey(const ModelFields& model, FieldSequence& sequence, od::field& field, int& position, std::string_view& key) {
  constexpr int kLookAhead = 8;
  const char* raw = field.key().raw();
  const int last = std::min(sequence.size(), position + kLookAhead);
  for (int at = position; at < last; ++at) {
    const int index = sequence.at(at);
    if (KeyIs(raw, model.names[index])) {
      key = model.names[index];
      position = at + 1;
      return index;
    }
  }
  if (!jsonx::OnDemandPlainKey(field, key)) return -2;
  const int index = jsonread::FindField(model.keys, model.count, key);
  if (index >= 0) position = sequence.Place(index, position) + 1;
  return index;
}

}  // namespace

// The kinds of values, each by the reader's rules and the writer's forms.
const Kind kBool{[](Rewriter& r, od::value& value, bool, int) {
                   bool b = false;
                   return value.get_bool().get(b) == SUCCESS && WriteJson(b, r.out).ok();
                 },
                 [](Rewriter& r) { return WriteJson(false, r.out).ok(); }};
// Integers of fewer digits than a kind's range holds are written as they
// stand; the others go through the number.
constexpr size_t kInt32Digits = std::numeric_limits<int32_t>::digits10;
constexpr size_t kInt64Digits = std::numeric_limits<int64_t>::digits10;

const Kind kInt32{
    [](Rewriter& r, od::value& value, bool, int) {
      if (jsonx::WriteShortInteger(jsonx::TrimWhiteSpace(value.raw_json_token()), kInt32Digits, r.out)) return true;
      int64_t i = 0;
      if (!Integer(value, i) || i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
        return false;
      return WriteJson(static_cast<int32_t>(i), r.out).ok();
    },
    [](Rewriter& r) { return WriteJson(int32_t{0}, r.out).ok(); }};
const Kind kInt64{[](Rewriter& r, od::value& value, bool, int) {
                    if (jsonx::WriteShortInteger(jsonx::TrimWhiteSpace(value.raw_json_token()), kInt64Digits, r.out))
                      return true;
                    int64_t i = 0;
                    return Integer(value, i) && WriteJson(i, r.out).ok();
                  },
                  [](Rewriter& r) { return WriteJson(int64_t{0}, r.out).ok(); }};
const Kind kFloat32{[](Rewriter& r, od::value& value, bool, int) {
                      double d = 0;
                      if (!Number(value, d) || !jsonread::FitsFloat32(d)) return false;
                      return WriteJson(static_cast<float>(d), r.out).ok();
                    },
                    [](Rewriter& r) { return WriteJson(0.0f, r.out).ok(); }};
const Kind kFloat64{[](Rewriter& r, od::value& value, bool, int) {
                      // Most numbers are short decimals, written without
                      // going through the double.
                      if (jsonx::WriteShortDecimal(jsonx::TrimWhiteSpace(value.raw_json_token()), r.out)) return true;
                      double d = 0;
                      return Number(value, d) && WriteJson(d, r.out).ok();
                    },
                    [](Rewriter& r) { return WriteJson(0.0, r.out).ok(); }};
const Kind kString{[](Rewriter& r, od::value& value, bool, int) {
                     std::string_view written;
                     if (WrittenAsItStands(r, value, written)) {
                       r.out += written;
                       return true;
                     }
                     std::string_view text;
                     if (!String(value, text)) return false;
                     jsonx::WriteString(text, r.out);
                     return true;
                   },
                   [](Rewriter& r) { return WriteJson(std::string(), r.out).ok(); }};
// A free-form value, as the reader makes it generic.
const Kind kAny{[](Rewriter& r, od::value& value, bool, int depth) {
                  jsonx::Value generic;
                  return jsonx::ReadOnDemandValue(
                             value, generic, depth, kMaxDepth,
                             [](od::value& text, std::string_view& read) { return String(text, read); }) &&
                         WriteJson(generic, r.out).ok();
                },
                [](Rewriter& r) { return WriteJson(jsonx::Value(), r.out).ok(); }};

bool WriteObject(Rewriter& r, od::value& value, ObjectFn object, bool strict, int depth) {
  od::object read;
  return value.get_object().get(read) == SUCCESS && object(r, read, strict, depth);
}

// A model without required keys read from null writes no field at all.
bool WriteEmptyObject(Rewriter& r) {
  r.out += "{}";
  return true;
}

namespace {

// What a field's rule writes for null: nothing (the field is left out), null,
// or what the reader leaves at zero.
enum class OnNull { kLeaveOut, kWriteNull, kWriteZero };

// One field: its key and, by `write`, its value that is not null, then the
// comma that ends it.
template <class Write>
bool WriteField(Rewriter& r, od::value& value, std::string_view key, OnNull on_null, ZeroFn zero, const Write& write) {
  bool null = false;
  if (!IsNull(value, null)) return false;
  if (null && on_null == OnNull::kLeaveOut) return true;
  r.out += key;
  if (!null) {
    if (!write()) return false;
  } else if (on_null == OnNull::kWriteNull) {
    r.out += "null";
  } else if (zero == nullptr || !zero(r)) {
    return false;
  }
  r.out += ',';
  return true;
}

// A map of texts: a null value reads as the empty text, a repeated key keeps
// its last value, and the keys are written in byte order.
bool Map(Rewriter& r, od::value& value) {
  od::object object;
  if (value.get_object().get(object) != SUCCESS) return false;
  std::map<std::string, std::string> map;
  for (auto member : object) {
    od::field field;
    std::string_view name;
    if (std::move(member).get(field) != SUCCESS || field.unescaped_key().get(name) != SUCCESS) return false;
    std::string& text = map[std::string(name)];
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
  return WriteJson(map, r.out).ok();
}

}  // namespace

bool Required(Rewriter& r, od::value value, std::string_view key, const Kind& kind, bool strict, int depth) {
  return WriteField(r, value, key, OnNull::kWriteZero, kind.zero, [&] { return kind.write(r, value, strict, depth); });
}

bool Nullable(Rewriter& r, od::value value, std::string_view key, const Kind& kind, int depth) {
  return WriteField(r, value, key, OnNull::kWriteNull, kind.zero, [&] { return kind.write(r, value, false, depth); });
}

bool Optional(Rewriter& r, od::value value, std::string_view key, const Kind& kind, bool strict, int depth) {
  return WriteField(r, value, key, OnNull::kLeaveOut, kind.zero, [&] { return kind.write(r, value, strict, depth); });
}

bool OptionalList(Rewriter& r, od::value value, std::string_view key, const Kind& kind, bool strict, int depth) {
  return WriteField(r, value, key, OnNull::kLeaveOut, kind.zero, [&] { return List(r, value, kind, strict, depth); });
}

bool RequiredList(Rewriter& r, od::value value, std::string_view key, const Kind& kind, bool strict, int depth) {
  return WriteField(r, value, key, OnNull::kWriteNull, kind.zero, [&] { return List(r, value, kind, strict, depth); });
}

bool NonEmptyList(Rewriter& r, od::value value, std::string_view key, const Kind& kind, bool strict, int depth) {
  const size_t start = r.out.size();
  if (!WriteField(r, value, key, OnNull::kLeaveOut, kind.zero, [&] { return List(r, value, kind, strict, depth); }))
    return false;
  // An empty list is left out as well: what was written is the key and "[],".
  if (r.out.size() - start == key.size() + 3) r.out.resize(start);
  return true;
}

bool OptionalMap(Rewriter& r, od::value value, std::string_view key) {
  return WriteField(r, value, key, OnNull::kLeaveOut, nullptr, [&] { return Map(r, value); });
}

bool WriteFields(Rewriter& r, od::object object, const ModelFields& model, bool strict, int depth) {
  if (depth > kMaxDepth) return false;
  // A model with required keys reads strictly, and so do the models inside it.
  strict = strict || model.required_count > 0;
  bool seen[kMaxFields] = {};
  Piece pieces[kMaxFields];
  int count = 0;
  int required = 0;
  std::string& out = r.out;
  out += '{';
  const size_t body = out.size();
  FieldSequence& sequence = r.Sequence(model);
  int position = 0;  // in the order the service writes the keys
  for (auto member : object) {
    od::field field;
    std::string_view key;
    if (std::move(member).get(field) != SUCCESS) return false;
    const int index = FindKey(model, sequence, field, position, key);
    if (index == -2) return false;
    if (index < 0) {
      if (strict) return false;
      if (!Skip(field.value(), depth + 1)) return false;
      continue;
    }
    if (seen[index]) return false;
    seen[index] = true;
    // Required keys count only when spelled exactly.
    if (model.required[index] && (key.data() == model.names[index].data() || key == model.names[index])) ++required;
    const size_t start = out.size();
    const KeptFields* kept = r.kept;
    const bool keep = kept == nullptr || kept->Keeps(model.names[index], r.kept);
    if (!model.field(r, index, field.value(), strict, depth + 1)) return false;
    r.kept = kept;
    if (!keep) out.resize(start);  // read and checked all the same
    if (out.size() > start) pieces[count++] = Piece{model.ranks[index], start};
  }
  if (required != model.required_count) return false;
  Order(r, pieces, count, model.count, body);
  if (count > 0) out.pop_back();  // the last field's comma
  out += '}';
  return true;
}

std::unique_ptr<KeptFields> KeptFields::FromPaths(const std::optional<std::vector<std::vector<std::string>>>& paths) {
  if (!paths || paths->empty()) return nullptr;
  for (const std::vector<std::string>& path : *paths) {
    if (path.empty()) return nullptr;
  }
  auto root = std::make_unique<KeptFields>();
  for (const std::vector<std::string>& path : *paths) {
    KeptFields* node = root.get();
    for (size_t i = 0; i < path.size() && node != nullptr; ++i) {
      auto found = std::find_if(node->keys_.begin(), node->keys_.end(),
                                [&](const auto& entry) { return entry.first == path[i]; });
      const bool last = i + 1 == path.size();
      if (found == node->keys_.end()) {
        node->keys_.emplace_back(path[i], last ? nullptr : std::make_unique<KeptFields>());
        node = node->keys_.back().second.get();
      } else {
        // A path that ends here keeps the whole field, whatever longer paths ask.
        if (last) found->second.reset();
        node = found->second.get();
      }
    }
  }
  return root;
}

bool KeptFields::Keeps(std::string_view key, const KeptFields*& inside) const {
  // A field that is not kept is still read: what lies inside it is not kept
  // either, so that its text is never written out in full.
  static const KeptFields kNone;
  for (const auto& [name, kept] : keys_) {
    if (name == key) {
      inside = kept.get();
      return true;
    }
  }
  inside = &kNone;
  return false;
}

bool Rewrite(std::string_view json, size_t capacity, ObjectFn object, std::string& out, const KeptFields* kept) {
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
  Rewriter rewriter(out, text + json.size(), kept);
  od::object top;
  // Answers are read by the lenient rules at the top. Nothing but blanks
  // may follow: a location left means another token.
  const char* rest = nullptr;
  if (document.get_object().get(top) == SUCCESS && object(rewriter, top, false, 1) &&
      document.current_location().get(rest) != SUCCESS)
    return true;
  out.resize(start);
  return false;
}

}  // namespace ml::apiclient::jsonrewrite
