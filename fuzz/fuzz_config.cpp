// The configuration file in each of its formats.
#include "fuzz/fuzz_input.h"
#include "internal/flags/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static constexpr std::string_view kTypes[] = {"json", "yaml", "toml", "env"};
  auto [selector, text] = ml::fuzz::SplitSelector(data, size);
  (void)ml::flags::ParseConfigText(text, kTypes[selector % 4]);
  return 0;
}
