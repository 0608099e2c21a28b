// Room for connections that arrive together.
#pragma once

namespace standin {

// Lets the listening socket on `port` queue `backlog` connections that are not yet accepted. The library
// listens with room for 5, so a client opening 20 connections at once loses some of its handshakes and
// waits a second for each to be retried. Returns false when the socket was not found.
bool WidenListenBacklog(int port, int backlog);

}  // namespace standin
