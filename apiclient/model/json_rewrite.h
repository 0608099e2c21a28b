// Reading an answer straight into the text its model's writer would give,
// without building the model. A large answer that is only printed would
// otherwise be held three times over: as its text, as the parsed document and
// as models, which for many small objects take several times the text.
//
// What each field of a model holds and by which rule it is read and written
// is generated from the schema (models_read.cpp), as calls to the functions
// below; this file holds what is the same for every model.
#pragma once

#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apiclient/model/json_read.h"
#include "internal/jsonx/escape.h"

namespace ml::apiclient::jsonrewrite {

namespace od = simdjson::ondemand;

// The text being written, and what the rewrite of the current object knows.
class Rewriter;

// How the values of one kind are written: `write` for a value that is not
// null, `zero` for what the model's reader leaves at zero when a required
// field holds null (none for a model with required keys: the reader fails).
// Every function returns false as soon as it meets something it cannot vouch
// for; the caller then discards what was written.
using WriteFn = bool (*)(Rewriter& r, od::value& value, bool strict, int depth);
using ZeroFn = bool (*)(Rewriter& r);
struct Kind {
  WriteFn write;
  ZeroFn zero;
};

extern const Kind kBool;
extern const Kind kInt32;
extern const Kind kInt64;
extern const Kind kFloat32;
extern const Kind kFloat64;
extern const Kind kString;
extern const Kind kAny;
// A model's value: an object read by the model's generated function.
using ObjectFn = bool (*)(Rewriter& r, od::object object, bool strict, int depth);
bool WriteObject(Rewriter& r, od::value& value, ObjectFn object, bool strict, int depth);
bool WriteEmptyObject(Rewriter& r);

// The rules of the model's reader and writer, one per field. `key` is the
// field's key as written, quotes and colon included (`"id":`).
//   Required      read into the value (null leaves it at zero); always written
//   Nullable      set by any value, null included (read by the lenient rules); written when set
//   Optional      absent or null leaves it out
//   RequiredList  read as Optional; written as null when absent
//   NonEmptyList  read as Optional; an empty list is left out as well
//   OptionalMap   a map from text to text, read as Optional
bool Required(Rewriter& r, od::value value, std::string_view key, const Kind& kind, bool strict, int depth);
bool Nullable(Rewriter& r, od::value value, std::string_view key, const Kind& kind, int depth);
bool Optional(Rewriter& r, od::value value, std::string_view key, const Kind& kind, bool strict, int depth);
bool OptionalList(Rewriter& r, od::value value, std::string_view key, const Kind& kind, bool strict, int depth);
bool RequiredList(Rewriter& r, od::value value, std::string_view key, const Kind& kind, bool strict, int depth);
bool NonEmptyList(Rewriter& r, od::value value, std::string_view key, const Kind& kind, bool strict, int depth);
bool OptionalMap(Rewriter& r, od::value value, std::string_view key);

// One model's object: its fields as the reader finds them, the place of each
// in the written text, and the generated function that reads field `index`.
using FieldFn = bool (*)(Rewriter& r, int index, od::value value, bool strict, int depth);
struct ModelFields {
  const jsonread::KeyEntry* keys;  // the reader's lookup table
  const std::string_view* names;   // each field's key as spelled, in the reader's field order
  const uint8_t* ranks;            // each field's place when the model is written (keys in byte order)
  const bool* required;            // each field's key must be present, spelled exactly
  int count;
  int required_count;  // a model with required keys is read strictly
  FieldFn field;
  int number;  // the model's place among all models
};
// The generator keeps every model within this many fields.
inline constexpr int kMaxFields = 128;

// Whether every key of a model is written as it stands, so that it can be
// copied into the written text and compared there (the generated code
// asserts it).
template <size_t N>
constexpr bool KeysWrittenPlain(const std::string_view (&names)[N]) {
  for (std::string_view name : names) {
    if (!jsonx::WrittenPlain(name)) return false;
  }
  return true;
}

// The fields of an answer that a caller reads, when it reads only some: the
// fields named along each of a set of key paths, each field at a path's end
// kept whole. A list passes the keys on to the objects it holds, as if each
// stood in its place. Every other field is still read and checked, only not
// written; an object on a path keeps its place with the fields kept of it.
class KeptFields {
 public:
  // Nothing when there are no paths or a path is empty: the whole answer is
  // read then.
  static std::unique_ptr<KeptFields> FromPaths(const std::optional<std::vector<std::vector<std::string>>>& paths);
  // Whether the field of this key is kept; `inside` tells what of it: all of
  // it when null.
  bool Keeps(std::string_view key, const KeptFields*& inside) const;

 private:
  // Each kept key, with what is kept inside it (null: all of it).
  std::vector<std::pair<std::string, std::unique_ptr<KeptFields>>> keys_;
};

// The object of a model with the given fields, in writing order.
bool WriteFields(Rewriter& r, od::object object, const ModelFields& model, bool strict, int depth);

// Appends to `out` the text that WriteJson gives for the model the reader
// makes of `json` (ReadJson with strict false, as answers are decoded), the
// model's object being read by `object`, and returns true. Returns false,
// with `out` as it was, whenever it cannot vouch for that text: when the
// reader would fail, when a key repeats within an object (the reader merges
// such values), when a key holds escapes, when the text is not JSON the
// document parser accepts, or when it nests deeper than the rewriter
// follows. The caller then reads the model as before.
// `capacity` is the readable size of the buffer that starts with `json`; with
// kParsePadding bytes to spare the text is read where it lies. With `kept`,
// only those fields are written; the answer is read and vouched for whole.
bool Rewrite(std::string_view json, size_t capacity, ObjectFn object, std::string& out,
             const KeptFields* kept = nullptr);

}  // namespace ml::apiclient::jsonrewrite
