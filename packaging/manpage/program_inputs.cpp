/*
 * Collects what the manual page needs besides the command tree: release data, the store's
 * bindings, hand-written texts and the accepted file types. The bindings point at options of the
 * live tree, so the commands must outlive the returned inputs.
 */
#include "packaging/manpage/program_inputs.h"

#include <string>

#include "cmd/root.h"
#include "internal/flags/config_file.h"
#include "internal/flags/option_values.h"
#include "internal/flags/store.h"
#include "internal/types/custom_header_map.h"

namespace ml::manpage {

ManualInputs ProgramManualInputs() {
  ManualInputs inputs;
  inputs.version = cmd::kVersion;
  inputs.date = ML_RELEASE_DATE;
  inputs.bindings = flags::Store().Bindings();
  // The only key that no option carries.
  inputs.key_texts["api-url"] = "The base URL of the API, used instead of the server of the chosen environment.";
  inputs.other_variables["GITHUB_STEP_SUMMARY"] =
      "With --wait: the file a Markdown table of the nodes' results is appended to, as CI systems read it for "
      "a job's summary. Nothing is written when it is unset or empty.";
  // Starts with a blank because it is appended to both entries below.
  const std::string searched =
      " Without SSL_CERT_FILE and SSL_CERT_DIR the usual bundle files and folders of Debian, Ubuntu, Fedora, RHEL, "
      "openSUSE and Alpine are searched, and a run over HTTPS that finds none fails with the paths it tried.";
  inputs.other_variables["SSL_CERT_FILE"] = "A file of trusted CA certificates (PEM)." + searched;
  inputs.other_variables["SSL_CERT_DIR"] = "A folder of trusted CA certificates." + searched;
  // This order is the order on the page. A type the reader learns later appears only once it is
  // also listed here.
  for (const char* type : {"json", "yaml", "yml", "toml", "env", "dotenv"}) {
    if (flags::IsSupportedConfigType(type)) inputs.config_types.emplace_back(type);
  }
  // Headers are read from the command line only; their variable and key are
  // bound like every option's but nothing reads them.
  inputs.command_line_only = [](const cli::Flag& flag) {
    // Wrappers may be nested, so they are peeled off until the real value is reached. A null value
    // ends the loop and yields false.
    const cli::OptionValue* value = flag.value.get();
    while (const auto* typed = dynamic_cast<const flags::TypeOverrideValue*>(value)) value = typed->Inner().get();
    return dynamic_cast<const flags::ParsableValue<types::CustomHeaderMap>*>(value) != nullptr;
  };
  return inputs;
}

}  // namespace ml::manpage
