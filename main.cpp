#include "cmd/root.h"

#ifdef ML_JEMALLOC
// Answers of many megabytes are read, copied into models and written out
// again; on huge pages that costs a fraction of the page faults. Options in
// MALLOC_CONF still apply on top of these.
extern "C" {
const char* malloc_conf = "thp:always,metadata_thp:auto";
}
#endif

int main(int argc, char** argv) { return ml::cmd::Main(argc, argv); }
