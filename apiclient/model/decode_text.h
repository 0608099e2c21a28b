// Reading a model from text the caller holds in a string, for answers and
// the large texts of definition files: the text is parsed where it lies when
// its padding was left after it (by the transport or the file reader), and
// the parsed document goes as soon as the model is read, so that only the
// model stays.
#pragma once

#include <string>
#include <utility>

#include "apiclient/model/json_read.h"
#include "apiclient/models.h"
#include "internal/jsonx/from_dom.h"

namespace ml::apiclient {

namespace decode_detail {

// Reads the model from the parsed document, then lets the document go: the
// model owns copies of everything it needs.
template <class T>
Result<T> ReadAndRelease(jsonread::Element root) {
  T out{};
  Status read = ReadJson(root, out, false);
  jsonx::ReleaseParser();
  if (!read.ok()) return read.error();
  return out;
}

}  // namespace decode_detail

// Reads `json` by the same rules as Decode.
template <class T>
Result<T> DecodeInPlace(const std::string& json) {
  jsonread::Element root;
  ML_TRY(jsonx::ParseDomInPlace(json, root));
  return decode_detail::ReadAndRelease<T>(root);
}

// The same for text the caller no longer needs: it goes once it is parsed,
// before the model is read, since the document holds its own copy.
template <class T>
Result<T> DecodeConsuming(std::string&& json) {
  jsonread::Element root;
  Status parsed = jsonx::ParseDomInPlace(json, root);
  std::string().swap(json);
  ML_TRY(std::move(parsed));
  return decode_detail::ReadAndRelease<T>(root);
}

}  // namespace ml::apiclient
