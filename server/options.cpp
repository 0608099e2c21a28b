/*
 * Turns the command line into an Options value and holds the help text. ParseOptions goes through
 * the arguments once, from left to right, and returns an error at the first one it cannot use.
 * Checks that span several options, and the fallback for the token, come after the loop, when all
 * arguments have been seen.
 */
#include "options.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace standin {

// The defaults are written out here as text, so a change to those in Options or ParseOptions must
// be repeated here.
const char* Usage() {
  return "Usage: marrowlake-standin [options]\n"
         "  --host ADDRESS     address to listen on (default 127.0.0.1)\n"
         "  --port N           port to listen on; 0 picks a free one (default 0)\n"
         "  --port-file PATH   write the chosen port to PATH once listening\n"
         "  --token TOKEN      bearer token to accept (default $MARROWLAKE_STANDIN_TOKEN, else standin-token)\n"
         "  --cert-out PATH    write the generated certificate (PEM) to PATH, for SSL_CERT_FILE\n"
         "  --cert PATH        serve this PEM certificate instead of generating one (needs --key)\n"
         "  --key PATH         the PEM private key of --cert\n"
         "  --http             serve plain HTTP instead of HTTPS\n"
         "  --quiet            do not log requests\n"
         "  --result-delay MS  instant-test records are ready MS after the run starts: Queued for the first\n"
         "                     half, Running for the rest (default 0: at once)\n"
         "  --fail-node ID[:MESSAGE]\n"
         "                     node ID's records report MESSAGE as their error (default \"Connection timed\n"
         "                     out\"); repeatable\n"
         "  --help             show this text\n"
         "Faults: send the header X-Standin-Fault, or POST /__control/fault with\n"
         "  {\"match\": \"/api/v4/tests\", \"method\": \"GET\", \"fault\": \"status=503\", \"times\": 1}\n"
         "  where a fault is status=N, malformed, truncated, close, delay=MS, content-type=TYPE or huge=BYTES,\n"
         "  comma-separated. On a request that starts an instant test, progress=MS and fail-node=ID[:MESSAGE]\n"
         "  set --result-delay and add --fail-node for that run only.\n"
         "  DELETE /__control/fault clears them; POST /__control/reset also drops all tests.\n";
}

ml::Result<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the next argument and moves i on, so that the loop does not read it again as an
    // option. It is taken whatever it looks like: --token --quiet sets the token to --quiet.
    auto value = [&](std::string& target) -> ml::Status {
      if (i + 1 >= argc) return ml::Error::New(std::string(arg) + " needs a value");
      target = argv[++i];
      return ml::Status::Ok();
    };
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so a bad argument further along still gives an error instead
      // of the help text.
      options.help = true;
    } else if (arg == "--http") {
      options.plainHttp = true;
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--host") {
      ML_TRY(value(options.host));
    } else if (arg == "--token") {
      ML_TRY(value(options.token));
    } else if (arg == "--cert-out") {
      ML_TRY(value(options.certOut));
    } else if (arg == "--cert") {
      ML_TRY(value(options.certPath));
    } else if (arg == "--key") {
      ML_TRY(value(options.keyPath));
    } else if (arg == "--port-file") {
      ML_TRY(value(options.portFile));
    } else if (arg == "--result-delay") {
      std::string text;
      ML_TRY(value(text));
      int& delay = options.progress.resultDelayMs;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), delay);
      // from_chars reports a number too large for an int through ec, and the end test refuses
      // trailing text: 250ms stops at the m. The message spells out the upper limit, so it must
      // change together with kMaxResultDelayMs.
      if (ec != std::errc() || end != text.data() + text.size() || delay < 0 || delay > kMaxResultDelayMs) {
        return ml::Error::New("--result-delay must be milliseconds from 0 to 600000, got '" + text + "'");
      }
    } else if (arg == "--fail-node") {
      std::string text;
      ML_TRY(value(text));
      auto failing = ParseFailingNode(text);
      if (!failing.ok()) return ml::Error::New("--fail-node: " + failing.error().Message());
      // When a node is named twice, the later message replaces the earlier one.
      options.progress.failingNodes.insert_or_assign(failing->first, std::move(failing->second));
    } else if (arg == "--port") {
      std::string text;
      ML_TRY(value(text));
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), options.port);
      // Zero passes, because main takes it as the request for a free port.
      if (ec != std::errc() || end != text.data() + text.size() || options.port < 0 || options.port > 65535) {
        return ml::Error::New("--port must be a number from 0 to 65535, got '" + text + "'");
      }
    } else {
      return ml::Error::New("unknown option " + std::string(arg));
    }
  }
  // The two sides differ when exactly one path is given. An empty argument counts as not given.
  if (options.certPath.empty() != options.keyPath.empty()) {
    return ml::Error::New("--cert and --key must be given together");
  }
  // This also applies when --token was given an empty value. An environment variable that is set
  // but empty is treated as unset, so the token is not empty after this.
  if (options.token.empty()) {
    const char* env = std::getenv("MARROWLAKE_STANDIN_TOKEN");
    options.token = env != nullptr && *env != '\0' ? env : "standin-token";
  }
  return options;
}

}  // namespace standin
