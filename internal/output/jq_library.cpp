#include "internal/output/jq_library.h"

#include "internal/dynload/shared_library.h"

namespace ml::output {

namespace detail {
JqLibrary loaded_jq;
}  // namespace detail

namespace {

// The soname the development package links against.
constexpr const char* kLibraryName = "libjq.so.1";

std::string BindJq(void* handle) {
  JqLibrary& l = detail::loaded_jq;
  bool bound = true;
#define ML_JQ_BIND(name) bound = bound && dynload::Bind(handle, #name, l.name);
  ML_JQ_FUNCTIONS(ML_JQ_BIND)
#undef ML_JQ_BIND
  if (bound) return "";
  l = JqLibrary{};
  return dynload::LacksFunction(kLibraryName);
}

}  // namespace

const JqLibrary* LoadJq(std::string* why) {
  static dynload::LazyLibrary jq(kLibraryName, BindJq);
  return jq.Load(why) ? &detail::loaded_jq : nullptr;
}

}  // namespace ml::output
