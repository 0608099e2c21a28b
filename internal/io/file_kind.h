// What kind of file a path names, in words for messages.
#pragma once

#include <sys/types.h>

#include <string>

namespace ml::io {

// "a named pipe", "a character device", "a folder", ... from stat's st_mode.
std::string FileKindName(mode_t mode);

}  // namespace ml::io
