/*
 * Works out which fields a JSON document sets and whether live values already match them. Collect
 * turns a document into JSON Pointers, and At follows such a pointer back to its value. Covers
 * walks three trees in step: the file decides how deep to look, desired gives the expected value
 * and live is tested against it. Digests are taken after Strip has removed the service-owned
 * fields, so a change to those alone does not alter them.
 */
#include "internal/plan/managed_fields.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>

#include "internal/definitionfiles/unknown_fields.h"

namespace ml::plan {
namespace {

// The whole pointer is compared, so an "id" nested anywhere else, such as "/scenario/id", still
// counts as managed.
bool IsServiceOwned(const std::string& pointer) {
  return pointer == "/id" || pointer == "/changeDate" || pointer == "/testRequestData/testId" ||
         pointer == "/testRequestData/id";
}

// {"id": 5} and {"name": "x"} qualify; {} and {"id": 5, "type": "a"} do not.
bool IsIdentityObject(const jsonx::Value& value) {
  if (!value.IsObject() || value.AsObject().empty()) return false;
  for (const auto& [key, member] : value.AsObject()) {
    if (key != "id" && key != "name") return false;
  }
  return true;
}

// A null pointer stands for a missing key. An empty text or empty object is not absent-like.
bool IsAbsentLike(const jsonx::Value* value) {
  return value == nullptr || value->IsNull() || (value->IsArray() && value->AsArray().empty());
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool SameScalar(const jsonx::Value& desired, const jsonx::Value& live) {
  if (desired.IsNumber() && live.IsNumber()) {
    // Integers are compared as integers: beyond 2^53 two of them may read as
    // the same double.
    const std::optional<int64_t> a = desired.AsInt64();
    const std::optional<int64_t> b = live.AsInt64();
    if (a.has_value() && b.has_value()) return *a == *b;
    std::string a_digits;
    std::string b_digits;
    // Reached when at least one side gives no int64. Two integers beyond that range are compared
    // by their digits; a fraction such as 1.5 falls through to the comparison as doubles.
    if (desired.AppendExactInteger(a_digits) && live.AppendExactInteger(b_digits)) return a_digits == b_digits;
    return desired.AsNumber() == live.AsNumber();
  }
  return desired == live;
}

bool SameIdentity(const jsonx::Value& desired, const jsonx::Value& live) {
  if (!live.IsObject()) return false;
  const jsonx::Value* desired_id = desired.Find("id");
  const jsonx::Value* live_id = live.Find("id");
  // A desired id settles the match alone: a different live name is then ignored.
  if (desired_id != nullptr && !desired_id->IsNull()) return live_id != nullptr && SameScalar(*desired_id, *live_id);
  const jsonx::Value* desired_name = desired.Find("name");
  const jsonx::Value* live_name = live.Find("name");
  // With neither an id nor a text name to compare, any live object matches.
  if (desired_name == nullptr || !desired_name->IsString()) return true;
  return live_name != nullptr && live_name->IsString() &&
         SameTextIgnoringCase(desired_name->AsString(), live_name->AsString());
}

void Collect(const jsonx::Value& value, const std::string& pointer, std::vector<std::string>& out) {
  // The root has an empty pointer and is never listed, so an empty document gives no pointers.
  if (!value.IsObject() || value.AsObject().empty() || IsIdentityObject(value)) {
    if (!pointer.empty() && !IsServiceOwned(pointer)) out.push_back(pointer);
    return;
  }
  for (const auto& [key, member] : value.AsObject()) {
    Collect(member, pointer + "/" + definitionfiles::PointerToken(key), out);
  }
}

// Only objects are entered, so lists keep their contents whole. Members are moved into a new
// object, which then replaces the old one.
void Strip(jsonx::Value& value, const std::string& pointer) {
  if (!value.IsObject()) return;
  jsonx::Value::Object kept;
  for (auto& [key, member] : value.AsObject()) {
    const std::string here = pointer + "/" + definitionfiles::PointerToken(key);
    if (IsServiceOwned(here)) continue;
    Strip(member, here);
    kept.emplace_back(key, std::move(member));
  }
  value.AsObject() = std::move(kept);
}

// One pass from left to right, so "~01" becomes "~1"; replacing the two escapes one after the
// other could turn it into "/".
std::string Unescape(const std::string& token) {
  std::string out;
  for (size_t i = 0; i < token.size(); ++i) {
    if (token[i] == '~' && i + 1 < token.size() && (token[i + 1] == '0' || token[i + 1] == '1')) {
      out += token[i + 1] == '0' ? '~' : '/';
      ++i;
    } else {
      out += token[i];
    }
  }
  return out;
}

}  // namespace

jsonx::Value WithoutServiceOwnedFields(const jsonx::Value& test) {
  jsonx::Value copy = test;
  Strip(copy, "");
  return copy;
}

std::vector<std::string> ManagedPointers(const jsonx::Value& file) {
  std::vector<std::string> out;
  Collect(file, "", out);
  return out;
}

const jsonx::Value* At(const jsonx::Value& document, const std::string& pointer) {
  const jsonx::Value* node = &document;
  size_t at = 0;
  // `at` rests on the slash before the next token: for "/a/b" it goes 0, 2, then 4, which ends the
  // loop. An empty pointer returns the document itself.
  while (at < pointer.size()) {
    if (pointer[at] != '/' || !node->IsObject()) return nullptr;
    const size_t next = pointer.find('/', at + 1);
    const std::string token =
        Unescape(pointer.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
    node = node->Find(token);
    if (node == nullptr) return nullptr;
    at = next == std::string::npos ? pointer.size() : next;
  }
  return node;
}

bool Covers(const jsonx::Value& file, const jsonx::Value& desired, const jsonx::Value* live) {
  // Must come before the null check on `live`, since a missing live field satisfies a desired null
  // or empty list.
  if (IsAbsentLike(&desired)) return IsAbsentLike(live);
  if (file.IsObject() && file.AsObject().empty()) return true;  // sets nothing
  if (live == nullptr) return false;
  if (IsIdentityObject(file)) return SameIdentity(desired, *live);
  if (file.IsObject() && desired.IsObject()) {
    if (!live->IsObject()) return false;
    for (const auto& [key, member] : file.AsObject()) {
      const jsonx::Value* wanted = desired.Find(key);
      if (wanted == nullptr) continue;  // nothing the model keeps
      if (!Covers(member, *wanted, live->Find(key))) return false;
    }
    return true;
  }
  if (file.IsArray() && desired.IsArray()) {
    if (!live->IsArray()) return false;
    const auto& written = file.AsArray();
    const auto& wanted = desired.AsArray();
    const auto& have = live->AsArray();
    // Elements are paired by position, so the same elements in another order do not match.
    if (wanted.size() != have.size() || written.size() != wanted.size()) return false;
    for (size_t i = 0; i < wanted.size(); ++i) {
      if (!Covers(written[i], wanted[i], &have[i])) return false;
    }
    return true;
  }
  // Also reached when file and desired differ in kind; the desired value is then compared whole.
  return SameScalar(desired, *live);
}

SeenState SeenStateOf(const jsonx::Value& live) {
  const jsonx::Value* date = live.Find("changeDate");
  return SeenState{date != nullptr && date->IsString() ? date->AsString() : std::string(), ManagedDigest(live)};
}

std::string ManagedDigest(const jsonx::Value& live) {
  std::string text;
  (void)jsonx::Write(WithoutServiceOwnedFields(live), text);
  // FNV-1a: a change detector between two reads, not a guard against forgery.
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char out[32];
  // The prefix takes 8 characters and the zero-padded hash 16, so 25 bytes with the terminator
  // fit.
  std::snprintf(out, sizeof out, "fnv1a64:%016" PRIx64, hash);
  return out;
}

}  // namespace ml::plan
