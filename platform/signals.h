// Ending a run on SIGTERM and SIGINT. The handlers only note the signal; the
// frame loop sees it at the next frame (an HTTP wait of a headless run looks
// in between) and the run ends as after a quit, save files as they stand.
#pragma once

namespace ok {

/// Installs the handlers and keeps SDL from installing its own (which only
/// queue a quit event that a headless run never reads). A second signal of
/// the same kind ends the program at once.
void catch_stop_signals();
/// The signal that asked the run to end, 0 for none.
int stop_signal();

}  // namespace ok
