// libjq's headers declare C functions without C++ linkage guards.
#pragma once

extern "C" {
#include <jq.h>
#include <jv.h>
}
