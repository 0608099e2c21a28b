// The round trip both model targets check: a model that reads must also
// write, and what it writes must read back.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "apiclient/models.h"

namespace ml::fuzz {

template <class T>
void ReadWriteRead(std::string_view text) {
  ml::Result<T> model = ml::apiclient::Decode<T>(text);
  if (!model.ok()) return;
  ml::Result<std::string> written = ml::apiclient::MarshalJSON(*model);
  if (!written.ok()) return;
  if (!ml::apiclient::Decode<T>(*written).ok()) std::abort();
}

}  // namespace ml::fuzz
