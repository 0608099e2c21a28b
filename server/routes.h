// The route groups of the stand-in.
#pragma once

#include "router.h"

namespace standin {

void AddTestRoutes(Router& router, ServiceState& state);         // /api/v4/tests...
void AddEnumerationRoutes(Router& router);                       // /api/v4/tests/enumeration
void AddInstantTestRoutes(Router& router, ServiceState& state);  // /api/v4/instanttests...
void AddControlRoutes(Router& router, ServiceState& state);      // /__control/...

}  // namespace standin
