/*
 * Turns the type bits of a mode into a phrase; the kinds exclude one another, so the order of the
 * tests does not matter.
 */
#include "internal/io/file_kind.h"

#include <sys/stat.h>

namespace ml::io {

std::string FileKindName(mode_t mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  // Seen only with a mode from lstat, as stat follows links.
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

}  // namespace ml::io
