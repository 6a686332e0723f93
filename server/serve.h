// Running the server until SIGTERM or SIGINT: open the store, bind, announce, serve, close.
#pragma once

#include "server/server_config.h"

namespace ok {

/// Serves with cfg (already validated, zone applied). Prints "listening on ADDR:PORT" on stdout
/// once bound; returns the exit code (0 after a clean stop on a signal).
int serve(const ServerConfig& cfg);

}  // namespace ok
