// libcurl, loaded when the first request is sent. The library and the thirty
// or so libraries it needs take longer to map than the rest of a short run
// (printing the version, help, a refused input), so only runs that talk to the
// service pay for them.
#pragma once

#include <curl/curl.h>

#include <string>

#include "internal/dynload/shared_library.h"

namespace ml::httpx {

// The libcurl entry points this program calls. The table names each without
// its curl_ prefix, since curl.h turns some of the full names into macros.
#define ML_CURL_FUNCTIONS(X)                                                                                     \
  X(global_init)                                                                                                 \
  X(easy_init)                                                                                                   \
  X(easy_cleanup)                                                                                                \
  X(easy_reset) X(easy_setopt) X(easy_perform) X(easy_getinfo) X(easy_strerror) X(slist_append)                  \
      X(slist_free_all) /* the multi interface, for requests sent together */                                    \
      X(multi_init) X(multi_cleanup) X(multi_setopt) X(multi_add_handle) X(multi_remove_handle) X(multi_perform) \
          X(multi_poll) X(multi_info_read) X(multi_strerror)

#define ML_CURL_ENTRY(name) ML_DYNLOAD_ENTRY(name, curl_##name)
struct CurlLibrary {
  ML_CURL_FUNCTIONS(ML_CURL_ENTRY)
};
#undef ML_CURL_ENTRY

// The loaded and initialised library, or null with the reason in `why` (when
// not null). Loading happens once per process; later calls return the same answer.
const CurlLibrary* LoadCurl(std::string* why);

}  // namespace ml::httpx
