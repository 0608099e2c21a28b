// The stand-in's command line.
#pragma once

#include <string>

#include "internal/errors/error.h"
#include "run_progress.h"

namespace standin {

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: pick a free port
  std::string token;
  std::string certOut;
  std::string certPath;
  std::string keyPath;
  std::string portFile;
  bool plainHttp = false;
  bool quiet = false;
  bool help = false;
  RunProgress progress;  // how every run's results come in unless a fault on its start says otherwise
};

// Reads argv. The token falls back to MARROWLAKE_STANDIN_TOKEN, then "standin-token".
ml::Result<Options> ParseOptions(int argc, char** argv);

const char* Usage();

}  // namespace standin
