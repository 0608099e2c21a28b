// The option value parsers: custom headers, times and the enumerations.
#include "fuzz/fuzz_input.h"
#include "internal/enums/authentication_type.h"
#include "internal/enums/formatter_type.h"
#include "internal/enums/monitor_type.h"
#include "internal/enums/setting_type.h"
#include "internal/enums/status_type.h"
#include "internal/enums/test_type.h"
#include "internal/enums/transaction_script_type.h"
#include "internal/timex/time.h"
#include "internal/types/custom_header_map.h"

// The remainder of the selector picks one parser per input, so a selector of 23 leaves 3 and goes
// to ParseTestType. Adding a parser means raising the divisor together with the cases, or the new
// case is never reached.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ml;
  auto [selector, text] = fuzz::SplitSelector(data, size);
  switch (selector % 10) {
    case 0: {
      types::CustomHeaderMap headers;
      // String() runs only on headers that Set accepted, to put the writer to work on whatever the
      // reader let in. Its text is dropped, so only a crash shows up here.
      if (headers.Set(text).ok()) (void)headers.String();
      (void)types::ParseCustomHeader(text);
      break;
    }
    case 1: {
      ml::timex::Time parsed;
      // A time that was accepted must accept its own text again.
      if (parsed.Set(text).ok() && !parsed.IsZero()) {
        ml::timex::Time again;
        // Text that the first Set refuses is an ordinary outcome; only a refusal of the time's own
        // text stops the run.
        if (!again.Set(parsed.String()).ok()) __builtin_trap();
      }
      break;
    }
    case 2:
      (void)ml::timex::ParseToUTC(text);
      break;
    case 3:
      (void)enums::ParseTestType(text);
      break;
    case 4:
      (void)enums::ParseMonitorType(text);
      break;
    case 5:
      (void)enums::ParseStatusType(text);
      break;
    case 6:
      (void)enums::ParseAuthenticationType(text);
      break;
    case 7:
      (void)enums::ParseTransactionScriptType(text);
      break;
    case 8:
      (void)enums::ParseFormatterType(text);
      break;
    case 9:
      (void)enums::ParseSettingType(text);
      break;
  }
  return 0;
}
