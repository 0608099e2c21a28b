// The value of `test update`, read the way it is sent in the JSON Patch.
#include <string>

#include "fuzz/fuzz_input.h"
#include "internal/usecase/scheduledtest/updater.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)ml::usecase::scheduledtest::parseValueForAPI(std::string(ml::fuzz::AsText(data, size)));
  return 0;
}
