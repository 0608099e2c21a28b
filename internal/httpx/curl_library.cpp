#include "internal/httpx/curl_library.h"

#include <mutex>

#include "internal/dynload/shared_library.h"

namespace ml::httpx {

namespace {

// The soname the development package links against.
constexpr const char* kLibraryName = "libcurl.so.4";

struct Loaded {
  CurlLibrary library;
  std::string error;
  bool ok = false;
};

Loaded Load() {
  Loaded out;
  void* handle = dynload::Open(kLibraryName, out.error);
  if (handle == nullptr) return out;
  CurlLibrary& l = out.library;
  using dynload::Bind;
  const bool bound = Bind(handle, "curl_global_init", l.global_init) && Bind(handle, "curl_easy_init", l.easy_init) &&
                     Bind(handle, "curl_easy_cleanup", l.easy_cleanup) &&
                     Bind(handle, "curl_easy_reset", l.easy_reset) && Bind(handle, "curl_easy_setopt", l.easy_setopt) &&
                     Bind(handle, "curl_easy_perform", l.easy_perform) &&
                     Bind(handle, "curl_easy_getinfo", l.easy_getinfo) &&
                     Bind(handle, "curl_easy_strerror", l.easy_strerror) &&
                     Bind(handle, "curl_slist_append", l.slist_append) &&
                     Bind(handle, "curl_slist_free_all", l.slist_free_all);
  if (!bound) {
    out.error = dynload::LacksFunction(kLibraryName);
    return out;
  }
  if (l.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    out.error = "cannot initialise the HTTP library";
    return out;
  }
  // The handle stays open for the life of the process.
  out.ok = true;
  return out;
}

}  // namespace

const CurlLibrary* Curl(std::string* why) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = Load(); });
  if (!loaded.ok) {
    if (why != nullptr) *why = loaded.error;
    return nullptr;
  }
  return &loaded.library;
}

}  // namespace ml::httpx
