// Reading a model from text the caller holds in a string, for the large
// texts of definition files: the text is parsed where it lies (its padding
// is left by the file reader), and the parsed document goes as soon as the
// model is read, so that only the model stays.
#pragma once

#include <string>
#include <utility>

#include "apiclient/model/json_read.h"
#include "apiclient/models.h"
#include "internal/jsonx/from_dom.h"

namespace ml::apiclient {

// Reads `json` by the same rules as Decode.
template <class T>
Result<T> DecodeInPlace(const std::string& json) {
  jsonread::Element root;
  ML_TRY(jsonx::ParseDomInPlace(json, root));
  T out{};
  Status read = ReadJson(root, out, false);
  jsonx::ReleaseParser();
  if (!read.ok()) return read.error();
  return out;
}

// The same for text the caller no longer needs: it goes once it is parsed,
// before the model is read, since the document holds its own copy.
template <class T>
Result<T> DecodeConsuming(std::string&& json) {
  jsonread::Element root;
  Status parsed = jsonx::ParseDomInPlace(json, root);
  std::string().swap(json);
  ML_TRY(std::move(parsed));
  T out{};
  Status read = ReadJson(root, out, false);
  jsonx::ReleaseParser();
  if (!read.ok()) return read.error();
  return out;
}

}  // namespace ml::apiclient
