/*
 * Severs the connection under a request. DropConnection gets a descriptor either from the TLS
 * session or, for plain HTTP, by searching the process's open sockets for the request's port pair,
 * then shuts it down without closing it, so ownership of the descriptor does not change.
 */
#include "connection.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace standin {
namespace {

// Returns the port in host byte order, or -1 for families without one (a Unix socket, say), which
// matches no real port.
int PortOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  return -1;
}

// The library does not hand the socket to handlers, so find it among the process's
// descriptors by the two ends of the connection.
int FindSocket(int local_port, int remote_port) {
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  int found = -1;
  while (dirent* entry = readdir(dir)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    // Skips "." and "..", which are not numbers, and the descriptor that opendir itself holds.
    if (end == entry->d_name || *end != '\0' || fd == dirfd(dir)) continue;
    struct stat info {};
    if (fstat(static_cast<int>(fd), &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
    sockaddr_storage local{}, remote{};
    socklen_t local_size = sizeof local, remote_size = sizeof remote;
    if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &local_size) != 0) continue;
    // A listening socket has no peer, so it drops out here even though its local port matches.
    if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&remote), &remote_size) != 0) continue;
    if (PortOf(local) == local_port && PortOf(remote) == remote_port) {
      found = static_cast<int>(fd);
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

bool DropConnection(const httplib::Request& req) {
  int fd = -1;
  if (req.ssl != nullptr) {
    fd = SSL_get_fd(req.ssl);
  } else {
    fd = FindSocket(req.local_port, req.remote_port);
  }
  if (fd < 0) return false;
  // Using close here would free the number while the server still holds it, and another thread
  // could be given the same one.
  return shutdown(fd, SHUT_RDWR) == 0;
}

}  // namespace standin
