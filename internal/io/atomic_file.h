// Writing files that other programs read while this one runs: a report is
// replaced whole, a shared summary file only ever grows.
#pragma once

#include <string>
#include <string_view>

#include "internal/errors/error.h"

namespace ml::io {

// Writes the content to a new file in the same folder and renames it over
// `path`: a reader sees the old file or the new one, never a part. The file
// gets the permissions a newly created file would.
Status WriteFileAtomically(const std::string& path, std::string_view content);

// Appends the content in one write, creating the file when there is none,
// and starts it on a line of its own when the file does not end with a line
// feed. Only a regular file is appended to, and opening never waits (a named
// pipe without a reader would hold the program forever): anything else is an
// error that names what the path is.
Status AppendToFile(const std::string& path, std::string_view content);

}  // namespace ml::io
