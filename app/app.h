// The program's entry: command line, wiring of the backends, the run loop.
#pragma once

namespace ok {

/// Runs the game (or a headless scripted session); returns the exit code.
int app_main(int argc, char** argv);

}  // namespace ok
