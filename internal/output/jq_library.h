// libjq, loaded when the first query runs. Most runs print whole answers or
// follow plain field paths without it, and mapping it (with the regular
// expression library it needs) is a good part of a short run's start.
#pragma once

#include <string>

#include "internal/dynload/shared_library.h"
#include "internal/output/jq_c_api.h"

namespace ml::output {

// The libjq entry points this program calls.
#define ML_JQ_FUNCTIONS(X)                                                                                         \
  X(jq_init)                                                                                                       \
  X(jq_teardown) X(jq_set_error_cb) X(jq_set_debug_cb) X(jq_set_input_cb) X(jq_set_attr) X(jq_compile) X(jq_start) \
      X(jq_next) X(jq_halted) X(jq_get_exit_code) X(jq_get_error_message) X(jq_format_error) X(jv_free) X(jv_copy) \
          X(jv_get_kind) X(jv_equal) X(jv_invalid_has_msg) X(jv_invalid_get_msg) X(jv_invalid_with_msg) X(jv_null) \
              X(jv_bool) X(jv_number) X(jv_number_value) X(jv_string) X(jv_string_sized) X(jv_string_value)        \
                  X(jv_string_length_bytes) X(jv_dump_string) X(jv_array) X(jv_array_append) X(jv_array_length)    \
                      X(jv_array_get) X(jv_object) X(jv_object_set) X(jv_object_length) X(jv_object_iter)          \
                          X(jv_object_iter_valid) X(jv_object_iter_next) X(jv_object_iter_key) X(jv_object_iter_value)

// The table names each as the library does.
#define ML_JQ_ENTRY(name) ML_DYNLOAD_ENTRY(name, name)
struct JqLibrary {
  ML_JQ_FUNCTIONS(ML_JQ_ENTRY)
};
#undef ML_JQ_ENTRY

// The loaded library, or null with the reason in `why` (when not null).
// Loading happens once per process; later calls return the same answer.
const JqLibrary* LoadJq(std::string* why);

namespace detail {
extern JqLibrary loaded_jq;
}  // namespace detail

// The library LoadJq loaded; use only after it succeeded.
inline const JqLibrary& Jq() { return detail::loaded_jq; }

// jv.h's own jv_is_valid is inline and calls the library directly.
inline bool JvIsValid(jv value) { return Jq().jv_get_kind(value) != JV_KIND_INVALID; }

}  // namespace ml::output
