// Cuts the network connection that carries a request, so that the client gets no answer.
#pragma once

#include <httplib.h>

namespace standin {

// Shuts the request's socket down in both directions. The server's own write of the
// answer then fails and it closes the socket. Returns false when the socket was not found.
bool DropConnection(const httplib::Request& req);

}  // namespace standin
