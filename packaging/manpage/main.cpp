// Build-time tool: prints the manual page of marrowlake-cli, taken from the
// same command tree and option bindings the program builds at start-up.
//   ml-manpage [-o FILE]
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "cmd/root.h"
#include "packaging/manpage/manual.h"
#include "packaging/manpage/program_inputs.h"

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
  const ml::manpage::ManualInputs inputs = ml::manpage::ProgramManualInputs();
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
