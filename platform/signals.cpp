#include "platform/signals.h"

#include <SDL.h>

#include <csignal>

namespace ok {
namespace {

// The one thing a signal handler may safely touch; everything else reads it.
volatile std::sig_atomic_t g_stop_signal = 0;

extern "C" void on_stop_signal(int sig) {
  g_stop_signal = sig;
  std::signal(sig, SIG_DFL);  // a second one is not asked twice
}

}  // namespace

void catch_stop_signals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction sa {};
  sa.sa_handler = on_stop_signal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

int stop_signal() {
  return g_stop_signal;
}

}  // namespace ok
