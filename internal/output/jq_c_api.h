// libjq's headers declare C functions without C++ linkage guards.
#pragma once

extern "C" {
#include <jq.h>
#include <jv.h>
}

// The program calls libjq only through the functions it binds when the library
// is opened (jq_library.h). jv.h's one inline helper names jv_get_kind itself,
// and unoptimised builds keep the helper although it is never called: the
// reference is left weak so that nothing links against libjq.
#pragma weak jv_get_kind
