// The one reader of test definition files (--from-file and every other place
// a definition is read from disk), so that each of them refuses what is not a
// regular file of bounded size in the same words.
#pragma once

#include <string>

#include "internal/errors/error.h"
#include "internal/io/filesystem.h"

namespace ml::io {

// The whole text of the definition file, logging the reading as it goes.
// Errors: "specified file does not exist: %s", "specified file is a FIFO, not
// a regular file: %s" (a directory, a device, a socket likewise), "failed to
// read specified file: %s" with the cause (too large, unreadable).
Result<std::string> ReadDefinitionFile(const Filesystem& filesystem, const std::string& path);

}  // namespace ml::io
