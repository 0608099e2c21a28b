// What the program's own manual page is made of besides its command tree.
#pragma once

#include "packaging/manpage/manual.h"

namespace ml::manpage {

// Reads the configuration store's bindings: build the whole command tree first.
ManualInputs ProgramManualInputs();

}  // namespace ml::manpage
