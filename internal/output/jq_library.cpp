#include "internal/output/jq_library.h"

namespace ml::output {

namespace detail {
JqLibrary loaded_jq;
}  // namespace detail

namespace {

// The soname the development package links against.
constexpr const char* kLibraryName = "libjq.so.1";

std::string BindJq(void* handle) {
  JqLibrary& library = detail::loaded_jq;
#define ML_JQ_BIND(name) ML_DYNLOAD_BIND(name, name)
  const bool bound = true ML_JQ_FUNCTIONS(ML_JQ_BIND);
#undef ML_JQ_BIND
  if (!bound) {
    library = JqLibrary{};
    return dynload::LacksFunction(kLibraryName);
  }
  return "";
}

}  // namespace

const JqLibrary* LoadJq(std::string* why) {
  static dynload::LazyLibrary jq(kLibraryName, BindJq);
  return jq.Load(why) ? &detail::loaded_jq : nullptr;
}

}  // namespace ml::output
