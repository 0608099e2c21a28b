#include "internal/output/jq_library.h"

#include <mutex>

#include "internal/dynload/shared_library.h"

namespace ml::output {

namespace detail {
JqLibrary loaded_jq;
}  // namespace detail

namespace {

// The soname the development package links against.
constexpr const char* kLibraryName = "libjq.so.1";

struct Loaded {
  std::string error;
  bool ok = false;
};

Loaded Load() {
  Loaded out;
  void* handle = dynload::Open(kLibraryName, out.error);
  if (handle == nullptr) return out;
  JqLibrary& l = detail::loaded_jq;
  bool bound = true;
#define ML_JQ_BIND(name) bound = bound && dynload::Bind(handle, #name, l.name);
  ML_JQ_FUNCTIONS(ML_JQ_BIND)
#undef ML_JQ_BIND
  if (!bound) {
    l = JqLibrary{};
    out.error = dynload::LacksFunction(kLibraryName);
    return out;
  }
  // The handle stays open for the life of the process.
  out.ok = true;
  return out;
}

Loaded& Once() {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = Load(); });
  return loaded;
}

}  // namespace

const JqLibrary* LoadJq(std::string* why) {
  Loaded& loaded = Once();
  if (!loaded.ok) {
    if (why != nullptr) *why = loaded.error;
    return nullptr;
  }
  return &detail::loaded_jq;
}

}  // namespace ml::output
