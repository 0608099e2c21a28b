/*
 * Fills one process-wide table of libcurl functions and runs libcurl's global initialisation
 * straight after, handing out the table's address only when the lazy load succeeds.
 */
#include "internal/httpx/curl_library.h"

namespace ml::httpx {

namespace {

// The soname the development package links against.
constexpr const char* kLibraryName = "libcurl.so.4";

CurlLibrary loaded_curl;

std::string BindCurl(void* handle) {
  CurlLibrary& library = loaded_curl;
#define ML_CURL_BIND(name) ML_DYNLOAD_BIND(name, curl_##name)
  const bool bound = true ML_CURL_FUNCTIONS(ML_CURL_BIND);
#undef ML_CURL_BIND
  // Empties the table, so a failed load leaves no partly filled set of pointers.
  if (!bound) {
    library = CurlLibrary{};
    return dynload::LacksFunction(kLibraryName);
  }
  if (library.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return "cannot initialise the HTTP library";
  return "";
}

}  // namespace

const CurlLibrary* LoadCurl(std::string* why) {
  static dynload::LazyLibrary curl(kLibraryName, BindCurl);
  return curl.Load(why) ? &loaded_curl : nullptr;
}

}  // namespace ml::httpx
