#include "internal/httpx/curl_library.h"

#include "internal/dynload/shared_library.h"

namespace ml::httpx {

namespace {

// The soname the development package links against.
constexpr const char* kLibraryName = "libcurl.so.4";

CurlLibrary library;

std::string BindCurl(void* handle) {
  CurlLibrary& l = library;
  using dynload::Bind;
  const bool bound = Bind(handle, "curl_global_init", l.global_init) && Bind(handle, "curl_easy_init", l.easy_init) &&
                     Bind(handle, "curl_easy_cleanup", l.easy_cleanup) &&
                     Bind(handle, "curl_easy_reset", l.easy_reset) && Bind(handle, "curl_easy_setopt", l.easy_setopt) &&
                     Bind(handle, "curl_easy_perform", l.easy_perform) &&
                     Bind(handle, "curl_easy_getinfo", l.easy_getinfo) &&
                     Bind(handle, "curl_easy_strerror", l.easy_strerror) &&
                     Bind(handle, "curl_slist_append", l.slist_append) &&
                     Bind(handle, "curl_slist_free_all", l.slist_free_all) &&
                     Bind(handle, "curl_multi_init", l.multi_init) &&
                     Bind(handle, "curl_multi_cleanup", l.multi_cleanup) &&
                     Bind(handle, "curl_multi_setopt", l.multi_setopt) &&
                     Bind(handle, "curl_multi_add_handle", l.multi_add_handle) &&
                     Bind(handle, "curl_multi_remove_handle", l.multi_remove_handle) &&
                     Bind(handle, "curl_multi_perform", l.multi_perform) &&
                     Bind(handle, "curl_multi_poll", l.multi_poll) &&
                     Bind(handle, "curl_multi_info_read", l.multi_info_read) &&
                     Bind(handle, "curl_multi_strerror", l.multi_strerror);
  if (!bound) return dynload::LacksFunction(kLibraryName);
  if (l.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return "cannot initialise the HTTP library";
  return "";
}

}  // namespace

const CurlLibrary* Curl(std::string* why) {
  static dynload::LazyLibrary curl(kLibraryName, BindCurl);
  return curl.Load(why) ? &library : nullptr;
}

}  // namespace ml::httpx
