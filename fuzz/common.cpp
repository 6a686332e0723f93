/*
 * Gives the save-file fuzz targets a throwaway directory and turns a broken rule into a crash. A
 * target calls init once, then for an input begin_input, put, the loader under test and end_input;
 * the directory chosen by init and the global record carry the state between these calls. A failed
 * check prints its reason and aborts, which a fuzzer reports as a crash.
 */
#include "common.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "state/game_state.h"
#include "state/saves.h"

namespace ok::fuzz {

namespace fs = std::filesystem;

namespace {

const char* const kKnown[] = {"option.dat", "player.dat", "playerbig.dat", "laststate.dat",
                              "m.coupon",   "sm.coupon",  "datasize.ini"};

[[noreturn]] void die(const std::string& why) {
  std::fprintf(stderr, "fuzz check failed: %s\n", why.c_str());
  std::abort();
}

}  // namespace

void init(const char* target) {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp replaces the six X characters in place, so tmpl holds
  // the real path when init_save_dir gets it.
  std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/ok-fuzz-" + target + "-XXXXXX";
  if (::mkdtemp(tmpl.data()) == nullptr) die("cannot make a save directory in " + tmpl);
  std::string error;
  if (!files::init_save_dir(tmpl, &error)) die(error);
}

void begin_input() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(files::save_dir(), ec)) fs::remove_all(e.path(), ec);
  reset_game_state();
}

void put(std::string_view name, std::span<const std::uint8_t> bytes) {
  if (!files::write_atomic(name, bytes)) die("cannot write " + std::string(name));
}

void end_input() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(files::save_dir(), ec)) {
    const std::string name = e.path().filename().string();
    if (std::find(std::begin(kKnown), std::end(kKnown), name) == std::end(kKnown))
      die("unexpected file in the save directory: " + name);
    if (!e.is_regular_file()) die("not a regular file: " + name);
  }
  const std::string bad = out_of_range_field(gs());
  if (!bad.empty()) die("field out of range after loading: " + bad);
}

}  // namespace ok::fuzz
