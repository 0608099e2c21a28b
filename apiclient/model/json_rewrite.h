// Reading an answer straight into the text its model's writer would give,
// without building the model. A large answer that is only printed would
// otherwise be held three times over: as its text, as the parsed document and
// as models, which for many small objects take several times the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "apiclient/model/json_read.h"
#include "internal/jsonx/escape.h"

namespace ml::apiclient::jsonrewrite {

// What a field holds.
enum class Kind : uint8_t { kBool, kInt32, kInt64, kFloat32, kFloat64, kString, kAny, kModel };
// How it holds it: one value, a list of values, or a map from text to text.
enum class Shape : uint8_t { kValue, kList, kMap };
// The rule by which the model's reader and writer treat the field.
enum class Rule : uint8_t {
  kRequired,      // read into the value (null leaves it at zero); always written
  kNullable,      // set by any value, null included; written when set
  kOptional,      // absent or null leaves it out
  kRequiredList,  // read as kOptional; written as null when absent
  kNonEmptyList,  // read as kOptional; an empty list is left out as well
};

struct ModelSpec;

struct FieldSpec {
  std::string_view key;  // the JSON key, free of characters the writer escapes
  Kind kind;
  Shape shape;
  Rule rule;
  uint8_t rank;            // the field's place when the model is written (keys in byte order)
  bool required;           // checked by exact key before a strict model is read
  const ModelSpec* model;  // for Kind::kModel
};

// Whether every key of a field table is written as it stands, so that it can
// be copied into the written text and compared there (the generated tables
// assert it).
template <size_t N>
constexpr bool KeysWrittenPlain(const FieldSpec (&fields)[N]) {
  for (const FieldSpec& field : fields) {
    if (!jsonx::WrittenPlain(field.key)) return false;
  }
  return true;
}

// A model's fields, generated from the schema beside the reader's key tables.
struct ModelSpec {
  const jsonread::KeyEntry* keys;  // the reader's lookup table
  const FieldSpec* fields;         // in the reader's field order
  int count;
  int required;  // a model with required keys is read strictly
};

// Appends to `out` the text that WriteJson gives for the model the reader
// makes of `json` (ReadJson with strict false, as answers are decoded), and
// returns true. Returns false, with `out` as it was, whenever it cannot vouch
// for that text: when the reader would fail, when a key repeats within an
// object (the reader merges such values), when a key holds escapes, when the
// text is not JSON the document parser accepts, or when it nests deeper than
// the rewriter follows. The caller then reads the model as before.
// `capacity` is the readable size of the buffer that starts with `json`; with
// kParsePadding bytes to spare the text is read where it lies.
bool Rewrite(std::string_view json, size_t capacity, const ModelSpec& spec, std::string& out);

}  // namespace ml::apiclient::jsonrewrite
