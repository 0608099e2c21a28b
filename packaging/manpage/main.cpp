// Build-time tool: prints the manual page of marrowlake-cli, taken from the
// same command tree and option bindings the program builds at start-up.
//   ml-manpage [-o FILE]
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "cmd/root.h"
#include "internal/flags/config_file.h"
#include "internal/flags/option_values.h"
#include "internal/flags/store.h"
#include "internal/types/custom_header_map.h"
#include "packaging/manpage/manual.h"

namespace {

ml::manpage::ManualInputs Inputs() {
  ml::manpage::ManualInputs inputs;
  inputs.version = ml::cmd::kVersion;
  inputs.bindings = ml::flags::Store().Bindings();
  // The only key that no option carries.
  inputs.key_texts["api-url"] = "The base URL of the API, used instead of the server of the chosen environment.";
  for (const char* type : {"json", "yaml", "yml", "toml", "env", "dotenv"}) {
    if (ml::flags::IsSupportedConfigType(type)) inputs.config_types.emplace_back(type);
  }
  // Headers are read from the command line only; their variable and key are
  // bound like every option's but nothing reads them.
  inputs.command_line_only = [](const ml::cli::Flag& flag) {
    const ml::cli::OptionValue* value = flag.value.get();
    while (const auto* typed = dynamic_cast<const ml::flags::TypeOverrideValue*>(value)) value = typed->Inner().get();
    return dynamic_cast<const ml::flags::ParsableValue<ml::types::CustomHeaderMap>*>(value) != nullptr;
  };
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  std::string output;
  if (argc == 3 && std::string(argv[1]) == "-o") {
    output = argv[2];
  } else if (argc != 1) {
    std::cerr << "usage: ml-manpage [-o FILE]\n";
    return 2;
  }
  ml::cli::Command& root = ml::cmd::RootCommand();
  ml::cmd::registerAllCommands(root);
  // Every command is built first: building them registers the variables.
  root.BuildTree();
  const ml::manpage::ManualInputs inputs = Inputs();
  const std::string page = ml::manpage::RenderManual(root, inputs);
  if (output.empty()) {
    std::cout << page;
    std::cout.flush();
    return std::cout ? 0 : 1;
  }
  std::ofstream file(output, std::ios::binary | std::ios::trunc);
  file << page;
  file.close();
  if (!file) {
    std::cerr << "ml-manpage: cannot write " << output << "\n";
    std::remove(output.c_str());
    return 1;
  }
  return 0;
}
