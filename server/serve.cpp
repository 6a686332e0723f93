#include "server/serve.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "server/access_log.h"
#include "server/http_service.h"
#include "server/store.h"

namespace ok {

namespace {

/// Every connection is a descriptor: take all the system allows this process.
void raise_descriptor_limit() {
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
  }
}

}  // namespace

int serve(const ServerConfig& cfg) {
  AccessLog log(stderr);

  // Signals are taken by one waiting thread; every other thread, the workers included,
  // inherits the blocked mask and never sees them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);
  raise_descriptor_limit();

  std::unique_ptr<Store> store;
  try {
    store = open_store(cfg.db);
    store->init_schema();
  } catch (const std::exception& e) {
    log.event("error", e.what());
    return 1;
  }

  HttpService http(cfg, *store, log);
  const int port = http.bind();
  if (port < 0) {
    log.event("error", "cannot listen on " + cfg.listen + ":" + std::to_string(cfg.port));
    return 1;
  }
  std::printf("listening on %s:%d\n", cfg.listen.c_str(), port);
  std::fflush(stdout);
  log.event("info", "listening on " + cfg.listen + ":" + std::to_string(port) + ", zone " + cfg.tz);

  std::atomic<bool> signalled{false};
  std::thread waiter([&] {
    int sig = 0;
    sigwait(&stop_signals, &sig);
    signalled = true;
    http.stop();
  });

  http.listen();
  if (!signalled) {
    // The listener ended by itself: wake the waiter so it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
  }
  waiter.join();
  store->close();
  log.event("info", "stopped");
  return 0;
}

}  // namespace ok
