// The keys of the API models, generated from schema/models.json, so that the stand-in
// never stores or returns a definition that a strict reader would refuse.
#pragma once

#include <vector>

namespace standin {

enum class FieldKind { kRequired, kOptional, kNullable, kList, kMap, kAny };
enum class Container { kNone, kList, kMap };

struct FieldSchema {
  const char* json;
  const char* type;  // a model name or one of int32 int64 float32 float64 bool string any
  Container container;
  FieldKind kind;
};

struct ModelSchema {
  const char* name;
  bool strict;  // has required keys and rejects unknown keys in its whole subtree
  std::vector<FieldSchema> fields;
};

const std::vector<ModelSchema>& ModelSchemas();

}  // namespace standin
