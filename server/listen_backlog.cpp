/*
 * Finds the process's own listening sockets on a port by going through its open descriptors in
 * /proc/self/fd, then calls listen on them again with the new backlog. The socket must already be
 * listening when this runs, or it is passed over.
 */
#include "listen_backlog.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>

namespace standin {
namespace {

bool IsListeningOn(int fd, int port) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) return false;
  int listening = 0;
  socklen_t size = sizeof listening;
  // Accepted connections share the listener's local port, so the port alone would match them too;
  // SO_ACCEPTCONN leaves just the listeners.
  if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || listening == 0) return false;
  sockaddr_storage local{};
  socklen_t local_size = sizeof local;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_size) != 0) return false;
  if (local.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(local).sin_port) == port;
  if (local.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(local).sin6_port) == port;
  return false;
}

}  // namespace

bool WidenListenBacklog(int port, int backlog) {
  // The library keeps its socket to itself; find it among the process's descriptors.
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return false;
  bool widened = false;
  while (dirent* entry = readdir(dir)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    // Skips the entries . and .., which are no numbers, and the descriptor that this scan itself
    // opened.
    if (end == entry->d_name || *end != '\0' || fd == dirfd(dir)) continue;
    // Listening again on a listening socket only changes its backlog.
    if (IsListeningOn(static_cast<int>(fd), port) && listen(static_cast<int>(fd), backlog) == 0) widened = true;
  }
  closedir(dir);
  return widened;
}

}  // namespace standin
