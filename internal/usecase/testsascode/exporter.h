// `test export`: tests made elsewhere (in the web interface, say) adopted by a
// folder: one definition file each, without the fields the service owns, and
// their lock entries.
#pragma once

#include <memory>
#include <string>

#include "internal/context/context.h"
#include "internal/errors/error.h"
#include "internal/flags/scheduledtest/export_flags.h"
#include "internal/service/testsascode/sync_service.h"
#include "internal/usecase/testsascode/sync_output.h"

namespace ml::usecase::testsascode {

class TestExporter {
 public:
  virtual ~TestExporter() = default;
  virtual Result<std::string> ExecuteExport(const Context& ctx, flags::scheduledtest::TestExportFlags options) = 0;
};

// A file name's stem from a test's name: lower-case letters, digits and
// dashes; "test-<id>" when nothing is left.
std::string KeyFromName(const std::string& name, int64_t id);

std::shared_ptr<TestExporter> NewTestExporter(std::shared_ptr<service::testsascode::TestSyncService> service,
                                              SyncOutput output);

}  // namespace ml::usecase::testsascode
