#include "app/app.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>
#include <thread>

#include "app/frame_stats.h"
#include "app/help_text.h"
#include "app/kept_matches.h"
#include "app/replay_viewer.h"
#include "app/script.h"
#include "app/script_run.h"
#include "app/session.h"
#include "app/startup.h"
#include "app/state_dump.h"
#include "platform/context.h"
#include "platform/data_dir.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/link.h"
#include "platform/sdl_events.h"
#include "platform/settings.h"
#include "platform/signals.h"
#include "state/game_fields.h"
#include "state/game_state.h"

namespace ok {
namespace {

struct Cli {
  bool headless = false;
  bool show_renderer = false;
  std::string save_dir, config, display, script, record, dump_state, room, frames_text, frame_log,
      replay;
  long long frames = 0;
  std::optional<std::uint64_t> seed;
  std::vector<std::string> sets;
  std::vector<int> host;
  std::string join;
};

constexpr int kDefaultLinkPort = 8480;

// "HOST[:PORT]" for --join; the link reaches copies of the game on this
// machine only.
std::optional<std::string> join_address(const std::string& s) {
  std::string host = s, port = std::to_string(kDefaultLinkPort);
  if (const auto colon = s.rfind(':'); colon != std::string::npos) {
    host = s.substr(0, colon);
    port = s.substr(colon + 1);
  }
  if (host == "localhost") host = "127.0.0.1";
  int p = 0;
  char extra = 0;
  if (std::sscanf(port.c_str(), "%d%c", &p, &extra) != 1 || p < 1 || p > 65535) return std::nullopt;
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &extra) != 4 || a != 127 ||
      b > 255 || c > 255 || d > 255)
    return std::nullopt;
  return host + ":" + std::to_string(p);
}

int fail(const std::string& msg, int code = 2) {
  std::fprintf(stderr, "orbitkick: %s\n", msg.c_str());
  return code;
}

bool parse_display(const std::string& s, int& w, int& h) {
  int a = 0, b = 0;
  char x = 0, extra = 0;
  if (std::sscanf(s.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X'))
    return false;
  if (a < 16 || b < 16 || a > 16384 || b > 16384) return false;
  w = a;
  h = b;
  return true;
}

// A billion frames is more than six months at 60 frames per second.
constexpr long long kMaxFrames = 1000000000;

std::optional<long long> parse_frames(const std::string& s) {
  if (s.empty() || s.size() > 10) return std::nullopt;
  long long n = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return std::nullopt;
    n = n * 10 + (ch - '0');
  }
  if (n > kMaxFrames) return std::nullopt;
  return n;
}

std::string device_language() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && std::strlen(v) >= 2 && std::isalpha(static_cast<unsigned char>(v[0])) &&
        std::isalpha(static_cast<unsigned char>(v[1])) && std::string_view(v) != "C" &&
        std::string_view(v, 5) != "POSIX") {
      return {static_cast<char>(std::tolower(v[0])), static_cast<char>(std::tolower(v[1]))};
    }
  }
  return "en";
}

// The command line; the --host option is returned, as it may come without a port.
CLI::Option* add_options(CLI::App& app, Cli& c) {
  app.add_flag("--headless", c.headless, "Run without a window, on a virtual clock");
  app.add_option("--save-dir", c.save_dir, "Save directory (default: $XDG_DATA_HOME/orbitkick)");
  app.add_option("--config", c.config,
                 "Settings file (default: $XDG_CONFIG_HOME/orbitkick/orbitkick.ini)");
  app.add_option("--display", c.display, "Pretend the display is WxH physical pixels");
  app.add_option("--seed", c.seed, "Seed every random draw");
  app.add_option("--script", c.script, "Feed events from a script file");
  app.add_option("--record", c.record, "Record every outside event to a file");
  app.add_option("--frames", c.frames_text, "End the run after this frame (0: no end)");
  app.add_option("--dump-state", c.dump_state, "Write the state dump here at the end");
  app.add_option("--replay", c.replay,
                 "Watch a recording (a kept match in the save folder's replays/, a clip): "
                 "Space pause, N next frame, Up/Down speed, Left/Right goals, C save a clip, "
                 "Esc leave; headless, --script gives the keys");
  app.add_option("--room", c.room, "Go straight to this room after start-up");
  app.add_option("--set", c.sets,
                 "Set a game-state field when the --room screen starts, FIELD=VALUE (repeatable)");
  app.add_option("--frame-log", c.frame_log,
                 "Write each frame's times here (frame, logic and draw ms, skipped frames)");
  app.add_flag("--renderer", c.show_renderer,
               "Open the display, print which renderer draws it and why, and exit");
  app.set_version_flag("--version", "orbitkick " OK_VERSION, "Print the version and exit");
  app.footer(help_footer(default_save_dir(), default_config_file()));
  CLI::Option* host =
      app.add_option("--host", c.host, "Host a head-to-head match, listening on PORT (8480)")
          ->expected(0, 1)
          ->type_name("[PORT]")
          ->check(CLI::Range(1, 65535));
  app.add_option("--join", c.join, "Join a head-to-head match at HOST[:PORT] on this machine");
  return host;
}

// The head-to-head link (--host, --join) and the --set values, checked
// before anything starts; "" when they are sound, else what is wrong.
std::string read_link_and_sets(const Cli& c, bool hosting, StartOptions& so) {
  if ((hosting || !c.join.empty()) && !c.room.empty())
    return "--host and --join choose their own screen; leave out --room";
  if (hosting && !c.join.empty()) return "--host and --join exclude each other";
  if (hosting || !c.join.empty()) {
    LinkConfig lc = link().config();
    if (hosting) {
      // "--host" alone comes through as port 0: the default port.
      lc.listen_ports = {c.host.empty() || c.host.front() == 0 ? kDefaultLinkPort : c.host.front()};
      so.room = "rm_bt_server";
    } else {
      const auto to = join_address(c.join);
      if (!to) return "--join wants HOST[:PORT] on this machine, such as 127.0.0.1:8480";
      lc.connect_to = *to;
      lc.listen_ports = {0};
      so.room = "rm_bt_client";
    }
    link().configure(std::move(lc));
  }
  for (const std::string& s : c.sets) {
    auto eq = s.find('=');
    if (eq == std::string::npos || eq == 0) return "--set wants FIELD=VALUE, not " + s;
    // Checked now, before anything starts: a bad value would be saved.
    GameState probe;
    std::string why;
    if (!set_field(probe, s.substr(0, eq), s.substr(eq + 1), &why))
      return "--set " + s + ": " + why;
    so.sets.emplace_back(s.substr(0, eq), s.substr(eq + 1));
  }
  // The fields are set when the run goes straight to a room; the normal start
  // loads the save files later and would quietly overwrite them.
  if (!so.sets.empty() && so.room.empty())
    return "--set applies when a room starts; name one with --room (for example --room rm_lobby)";
  return "";
}

// Runs frames until the game or a stop signal ends the run: desktop runs read
// SDL's events and keep to the frame rate, headless runs go as fast as they can.
void run_frames(Engine& eng, ScriptRun& run, bool headless) {
  using clock = std::chrono::steady_clock;
  auto next = clock::now();
  std::vector<InputEvent> events;
  while (!eng.quit_requested()) {
    if (stop_signal()) {
      run.end_now();
      break;
    }
    if (!headless) {
      events.clear();
      poll_sdl_events(eng.gfx(), eng.pads(), events);
      for (auto& e : events) eng.queue_input(std::move(e));
      bool typing = false;
      for (const Dialog& d : eng.dialogs().open()) typing |= d.kind == Dialog::Kind::TextEntry;
      set_text_input(typing);
    }
    // A link match holds frames back until the other side's input is in.
    if (!eng.frame_ready()) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      continue;
    }
    eng.run_frame();
    // The last frame needs no pacing: the run ends at once.
    if (!headless && !eng.quit_requested()) {
      // Pace at the target frame rate; after a long hitch start afresh.
      next += std::chrono::microseconds(1000000 / std::max(1, eng.fps()));
      auto now = clock::now();
      if (next > now)
        std::this_thread::sleep_until(next);
      else if (now - next > std::chrono::milliseconds(250))
        next = now;
    }
  }
}

std::filesystem::path absolute_or_as_is(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(p, ec);
  return ec ? p : abs;
}

// --replay: the viewer in the game's drawing, its keys from the script when headless.
int watch_replay(const Cli& c, const std::filesystem::path& cfg, const std::filesystem::path& save,
                 Script script) {
  ViewerSetup v;
  v.file = c.replay;
  v.gfx.headless = c.headless;
  v.gfx.asset_dir = game_data_dir().dir;
  if (!c.headless) v.gfx.window = load_window_geometry(window_geometry_file(cfg));
  if (auto pref = parse_renderer_pref(settings().renderer)) v.gfx.renderer = *pref;
  v.controls = std::move(script);
  v.save_dir = save;
  return run_viewer(v);
}

}  // namespace

int app_main(int argc, char** argv) {
  // Everything this run keeps (engine, game state, settings, services, hooks)
  // lives in this context and ends with it.
  Context context;
  Cli c;
  CLI::App app{"Orbitkick: steer a planet, pull the ball in with its gravity, shoot it home."};
  const CLI::Option* host = add_options(app, c);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::printf("%s", app.help().c_str());
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::printf("orbitkick %s\n", OK_VERSION);
    return 0;
  } catch (const CLI::ParseError& e) {
    return fail(e.what());
  }

  if (!c.frames_text.empty()) {
    auto n = parse_frames(c.frames_text);
    if (!n) return fail("--frames wants a whole number from 0 to " + std::to_string(kMaxFrames));
    c.frames = *n;
  }

  StartOptions& so = start_options();
  Script script;
  if (!c.script.empty()) {
    auto bytes = files::read_path(c.script);
    if (!bytes) return fail("cannot read script " + c.script);
    std::string err;
    auto sc = parse_script(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &err);
    if (!sc) return fail("script " + c.script + ": " + err);
    script = std::move(*sc);
  }
  std::string display = c.display;
  if (display.empty() && script.display) display = *script.display;
  // Without a size to pretend, the desktop asks the real display (below);
  // headless runs pretend a common 16:9 one.
  const bool ask_display = display.empty() && !c.headless;
  if (display.empty()) display = "1920x1080";
  if (!parse_display(display, so.display_w, so.display_h))
    return fail("--display wants WxH, for example 1920x1080, not " + display);
  so.seed = c.seed ? c.seed : script.seed;
  so.room = c.room;
  if (const std::string why = read_link_and_sets(c, host->count() > 0, so); !why.empty())
    return fail(why);

  std::string err;
  std::filesystem::path cfg =
      c.config.empty() ? default_config_file() : std::filesystem::path(c.config);
  const SettingsLoad loaded = load_settings(cfg, !c.config.empty());
  if (!loaded.error.empty()) return fail(loaded.error);
  if (!loaded.warning.empty())
    std::fprintf(stderr, "orbitkick: warning: %s\n", loaded.warning.c_str());
  std::filesystem::path save =
      c.save_dir.empty() ? default_save_dir() : std::filesystem::path(c.save_dir);
  if (!files::init_save_dir(save, &err)) return fail("save directory: " + err, 1);
  if (!c.replay.empty()) {
    if (!c.record.empty() || !c.room.empty() || !c.sets.empty() || host->count() > 0 ||
        !c.join.empty())
      return fail(
          "--replay plays a recording as it was; leave out --record, --room, --set, "
          "--host and --join");
    catch_stop_signals();
    return watch_replay(c, cfg, save, std::move(script));
  }

  // A recording holds what was typed (coupon codes too): private to the player.
  std::unique_ptr<files::OutputFile> rec;
  if (!c.record.empty()) {
    rec = std::make_unique<files::OutputFile>();
    if (!rec->open(c.record)) return fail("cannot write recording " + c.record, 1);
  }

  catch_stop_signals();
  Engine eng;
  Device& dev = eng.device();
  eng.set_wait_for_network(c.headless);
  dev.display_w = so.display_w;
  dev.display_h = so.display_h;
  dev.set_language(device_language());
  GfxConfig gc;
  gc.headless = c.headless;
  const DataDir data = game_data_dir();
  gc.asset_dir = data.dir;
  if (!data.found) {
    std::string where;
    for (const auto& d : data.tried) where += " " + d.string();
    std::fprintf(stderr, "orbitkick: game data not found (looked in%s); set ORBITKICK_ASSETS\n",
                 where.c_str());
  }
  const std::filesystem::path window_file = window_geometry_file(cfg);
  if (!c.headless) gc.window = load_window_geometry(window_file);
  if (auto pref = parse_renderer_pref(settings().renderer)) {
    gc.renderer = *pref;
  } else {
    std::fprintf(
        stderr,
        "orbitkick: [display] renderer=%s is not auto, accelerated or software; using auto\n",
        settings().renderer.c_str());
  }
  if (!init_session(eng, gc, &err)) return fail("cannot open the display: " + err, 1);
  if (c.show_renderer) {
    const RendererChoice& r = eng.gfx().renderer();
    std::printf("renderer: %s (%s)\n", r.driver.c_str(), r.reason.c_str());
    eng.audio().shutdown();
    eng.gfx().shutdown();
    return 0;
  }
  if (ask_display && eng.gfx().display_size(so.display_w, so.display_h)) {
    dev.display_w = so.display_w;
    dev.display_h = so.display_h;
    display = std::to_string(so.display_w) + "x" + std::to_string(so.display_h);
  }
  // Headless runs hear only the scripted virtual controller.
  eng.pads().init(c.headless);
  eng.input().set_dead_zone(settings().pad_dead_zone);
  if (!so.room.empty() && !eng.room_def(so.room)) return fail("no room named " + so.room);

  if (!so.seed) {
    so.seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  FrameStats stats;
  if (!c.frame_log.empty() && !stats.open_log(c.frame_log))
    return fail("cannot write frame log " + c.frame_log, 1);
  stats.install(eng);
  ScriptRun run(eng, std::move(script), rec.get(), c.headless);
  // The last few matches stay in the save folder to be watched again; they
  // and a recording start from the save files as they are now.
  RecordedStart start;
  start.files = save_files_now(save);
  start.room = so.room;
  start.sets = so.sets;
  start.language = dev.language();
  MatchKeeper keeper(replays_dir(save), start);
  // Absolute, so the viewer started on it finds it whatever its folder.
  keeper.on_kept([&dev](const std::filesystem::path& p) {
    dev.watchable_replay = absolute_or_as_is(p).string();
  });
  // A viewer started from the result screen keeps its clips in this run's
  // save folder and reads its settings, not the defaults'.
  dev.watch_args = {"--save-dir", absolute_or_as_is(save).string()};
  if (!c.config.empty())
    dev.watch_args.insert(dev.watch_args.end(), {"--config", absolute_or_as_is(cfg).string()});
  run.keep_matches(&keeper);
  run.attach(c.frames, *so.seed, display, start);
  run.set_after_frame([&] { stats.frame_done(eng); });

  eng.start("rm_init");
  run_frames(eng, run, c.headless);
  // Ended by a signal: say so the way shells expect, once everything is written.
  int exit_code = stop_signal() ? 128 + stop_signal() : 0;
  if (!c.dump_state.empty() && !write_state_dump(c.dump_state)) {
    std::fprintf(stderr, "orbitkick: cannot write %s\n", c.dump_state.c_str());
    exit_code = 1;
  }
  if (rec && !rec->flush()) {
    std::fprintf(stderr, "orbitkick: cannot write recording %s\n", c.record.c_str());
    exit_code = 1;
  }
  stats.flush();
  if (!c.headless && !save_window_geometry(window_file, eng.gfx().window_geometry()))
    std::fprintf(stderr, "orbitkick: cannot keep the window's place in %s\n",
                 window_file.string().c_str());
  eng.pads().shutdown();
  eng.audio().shutdown();
  eng.gfx().shutdown();
  return exit_code ? exit_code : run.exit_code();
}

}  // namespace ok
