// Where a report the user names is written. A regular file (or a name not yet
// taken) is replaced whole, atomically; a symbolic link is followed and its
// target replaced; a character device such as /dev/null is written in place,
// never replaced by a file; anything else cannot take a report.
#pragma once

#include <string>
#include <string_view>

#include "internal/errors/error.h"

namespace ml::io {

enum class ReportWrite { kReplace, kInPlace };

struct ReportTarget {
  std::string path;  // the links followed
  ReportWrite how = ReportWrite::kReplace;
};

// The error says why the path cannot take a report: its folder is missing, it
// is a folder, a named pipe, a socket, a block device, or links lead nowhere.
Result<ReportTarget> ResolveReportTarget(const std::string& path);

// Resolves the path again (it may have changed since it was checked) and writes.
Status WriteReportFile(const std::string& path, std::string_view content);

}  // namespace ml::io
