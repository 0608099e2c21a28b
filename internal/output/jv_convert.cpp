#include "internal/output/jv_convert.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "internal/jsonx/value.h"
#include "internal/jsonx/written_scanner.h"

namespace ml::output {
namespace {

// The JSON reader accepts answers up to 1024 levels deep; a query can build
// deeper values, but formatting and writing them recurses per level, so such
// results are refused instead of risking the stack.
constexpr int kMaxDepth = 1024;
static_assert(kMaxDepth + 1 <= static_cast<int>(jsonx::kMaxResultDepth));

// Releases a jq reference when it goes out of scope.
class JvHolder {
 public:
  // Takes over the caller's reference without adding one, so the caller must not free it as well.
  explicit JvHolder(jv value) : value_(value) {}
  ~JvHolder() { Jq().jv_free(value_); }
  JvHolder(const JvHolder&) = delete;
  JvHolder& operator=(const JvHolder&) = delete;
  // Lends the value to jq calls that leave the reference count alone; calls that consume their
  // argument, such as jv_array_length, need copy() instead, or the holder would free a reference
  // already spent.
  jv get() const { return value_; }
  jv copy() const { return Jq().jv_copy(value_); }

 private:
  jv value_;
};

jv JvString(std::string_view text) { return Jq().jv_string_sized(text.data(), static_cast<int>(text.size())); }

// The text a written string stands for.
jv JvText(const jsonx::WrittenString& string) {
  return string.escaped ? JvString(jsonx::WrittenText(string.inner())) : JvString(string.inner());
}

// Builds jq's value from the events of the written text.
class JvSink {
 public:
  ~JvSink() {
    for (jv open : open_) Jq().jv_free(open);
    for (jv key : keys_) Jq().jv_free(key);
    if (done_) Jq().jv_free(result_);
  }

  void BeginObject() { open_.push_back(Jq().jv_object()); }
  void Key(const jsonx::WrittenString& key, bool) { keys_.push_back(JvText(key)); }
  void EndObject(bool) { Close(); }
  void BeginArray() { open_.push_back(Jq().jv_array()); }
  void Element(size_t) {}
  void EndArray(bool) { Close(); }
  void String(const jsonx::WrittenString& string) { Add(JvText(string)); }
  bool Number(const jsonx::WrittenNumber& number) {
    Add(Jq().jv_number(number.Value()));
    return true;
  }
  void Literal(std::string_view word) { Add(word == "null" ? Jq().jv_null() : Jq().jv_bool(word == "true")); }

  jv Take() {
    done_ = false;
    return result_;
  }

 private:
  void Close() {
    jv closed = open_.back();
    open_.pop_back();
    Add(closed);
  }
  void Add(jv value) {
    if (open_.empty()) {
      result_ = value;
      done_ = true;
    } else if (Jq().jv_get_kind(open_.back()) == JV_KIND_OBJECT) {
      jv key = keys_.back();
      keys_.pop_back();
      open_.back() = Jq().jv_object_set(open_.back(), key, value);
    } else {
      open_.back() = Jq().jv_array_append(open_.back(), value);
    }
  }

  std::vector<jv> open_;  // the containers being filled, innermost last
  std::vector<jv> keys_;  // the key of each open object's next member
  jv result_{};
  bool done_ = false;
};

Status WriteJvAt(jv value, int depth, std::string& out);

Status WriteArray(const JvHolder& array, int depth, std::string& out) {
  const int length = Jq().jv_array_length(array.copy());
  out += '[';
  for (int i = 0; i < length; ++i) {
    if (i > 0) out += ',';
    ML_TRY(WriteJvAt(Jq().jv_array_get(array.copy(), i), depth + 1, out));
  }
  out += ']';
  return Status::Ok();
}

// Members in ascending byte order of their keys, as the writers write them.
Status WriteObject(const JvHolder& object, int depth, std::string& out) {
  std::vector<std::pair<std::string, jv>> members;
  for (int it = Jq().jv_object_iter(object.get()); Jq().jv_object_iter_valid(object.get(), it);
       it = Jq().jv_object_iter_next(object.get(), it)) {
    JvHolder key(Jq().jv_object_iter_key(object.get(), it));
    members.emplace_back(
        std::string(Jq().jv_string_value(key.get()), static_cast<size_t>(Jq().jv_string_length_bytes(key.copy()))),
        Jq().jv_object_iter_value(object.get(), it));
  }
  std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Status written = Status::Ok();
  out += '{';
  for (size_t i = 0; i < members.size(); ++i) {
    if (!written.ok()) {
      Jq().jv_free(members[i].second);
      continue;
    }
    if (i > 0) out += ',';
    jsonx::WriteString(members[i].first, out);
    out += ':';
    written = WriteJvAt(members[i].second, depth + 1, out);
  }
  out += '}';
  return written;
}

Status WriteJvAt(jv value, int depth, std::string& out) {
  JvHolder holder(value);
  if (depth > kMaxDepth) return Error::New("result nested too deeply");
  switch (Jq().jv_get_kind(value)) {
    case JV_KIND_TRUE:
      out += "true";
      return Status::Ok();
    case JV_KIND_FALSE:
      out += "false";
      return Status::Ok();
    case JV_KIND_NUMBER: {
      const double d = Jq().jv_number_value(value);
      if (!std::isfinite(d)) {
        out += jsonx::NonFiniteToken(d);
        return Status::Ok();
      }
      return jsonx::WriteDouble(d, out);
    }
    case JV_KIND_STRING:
      jsonx::WriteString(std::string_view(Jq().jv_string_value(value),
                                          static_cast<size_t>(Jq().jv_string_length_bytes(holder.copy()))),
                         out);
      return Status::Ok();
    case JV_KIND_ARRAY:
      return WriteArray(holder, depth, out);
    case JV_KIND_OBJECT:
      return WriteObject(holder, depth, out);
    default:
      out += "null";
      return Status::Ok();
  }
}

}  // namespace

bool WrittenToJv(std::string_view written, jv& out) {
  JvSink sink;
  if (!jsonx::WrittenScanner<JvSink>(written, jsonx::WrittenForm::kAnswer, sink).Document()) return false;
  out = sink.Take();
  return true;
}

Status WriteJv(jv value, std::string& out) { return WriteJvAt(value, 0, out); }

}  // namespace ml::output
