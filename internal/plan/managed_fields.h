// Which fields of a live test a definition file manages, and whether the live
// values already are what the file asks for. A file manages exactly the
// fields it sets: what it leaves out is never compared nor sent.
#pragma once

#include <string>
#include <vector>

#include "internal/jsonx/value.h"

namespace ml::plan {

// The fields the service owns: the test's own ID, its change date and the
// copy of the ID in the request data. Exports leave them out and plans never
// manage them.
jsonx::Value WithoutServiceOwnedFields(const jsonx::Value& test);

// The JSON Pointers of the fields `file` sets, in key order. Objects are
// followed into their keys; a list (replaced whole), an identity object (an
// object of `id` and `name` alone), an empty object and a plain value end a
// pointer. Service-owned fields are left out.
std::vector<std::string> ManagedPointers(const jsonx::Value& file);

// The value at a pointer made by ManagedPointers (keys only), or null.
const jsonx::Value* At(const jsonx::Value& document, const std::string& pointer);

// Whether `live` already holds what `desired` asks for, reading both only
// where `file` (the value as written, before names were resolved) sets
// something: identity objects match by `id` (by name, ignoring case, when the
// file's has none), numbers by value, absent like null or an empty list, and
// keys that the service adds are ignored.
bool Covers(const jsonx::Value& file, const jsonx::Value& desired, const jsonx::Value* live);

// A digest of every field a file could manage, to tell whether a test changed
// between two reads.
std::string ManagedDigest(const jsonx::Value& live);

// What a plan and the lock file keep of a live test, to tell at a later read
// whether it moved on: its changeDate (empty when it has none) and the digest
// of its managed fields.
struct SeenState {
  std::string change_date;
  std::string digest;
  bool operator==(const SeenState&) const = default;
};
SeenState SeenStateOf(const jsonx::Value& live);

}  // namespace ml::plan
