/* Preloaded into both programs by bench/cold_start.sh: the first
   SDL_RenderPresent writes the wall clock (seconds since the epoch) to the
   file named by COLD_START_STAMP and ends the process at once, so a run is
   timed from its start to its first drawn frame and no further. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;

void SDL_RenderPresent(SDL_Renderer* r) {
  void (*real)(SDL_Renderer*) = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  if (real) real(r);
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  const char* out = getenv("COLD_START_STAMP");
  FILE* f = out ? fopen(out, "w") : NULL;
  if (f) {
    fprintf(f, "%lld.%06ld\n", (long long)ts.tv_sec, ts.tv_nsec / 1000);
    fclose(f);
  }
  _exit(0);
}
