// The handler functions of the test leaves. Each one gets the use case first,
// then fills and checks the options, then runs the use case, so a failure to
// build the components shows even when the options are also wrong.
#pragma once

#include <memory>

#include "cmd/test/provider.h"
#include "cmd/validators.h"

namespace ml::cmd::test {

using Provider = std::shared_ptr<TestDependencyProvider>;

RunFunc createTestEnableHandler(Provider provider);
RunFunc createTestDisableHandler(Provider provider);
RunFunc createGetEnumsHandler(Provider provider);
RunFunc createGetHandler(Provider provider);
RunFunc createDeleteHandler(Provider provider);
RunFunc createTestCreateHandler(Provider provider);
RunFunc createTestUpdateHandler(Provider provider);
RunFunc createRunHandler(Provider provider);
RunFunc createGetResultsHandler(Provider provider);

}  // namespace ml::cmd::test
