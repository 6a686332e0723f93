// The frame loop and the world it runs: rooms (with one view each), the
// objects in them, persistent objects and persistent rooms, the target frame
// rate and drawing switch, and the platform services every object reaches
// through `engine()`.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "platform/device.h"
#include "platform/dialogs.h"
#include "platform/events.h"
#include "platform/gamepad.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/object_lists.h"
#include "platform/view.h"

namespace ok {

class PhysicsWorld;
class HttpClient;
class Services;
struct HttpReply;

/// A screen: its name, size, view, and the code that fills it with objects.
struct RoomDef {
  std::string name;
  std::function<void()> create;  ///< creates the room's objects on entry
  int width = 800, height = 450;
  /// A persistent room keeps its objects (inactive) while another room is shown.
  bool persistent = false;
  View view;
};

class Context;

/// What one frame cost: on the game's clock (virtual when headless, the
/// clock the watchdog reads) from its start to the end of its drawing, and
/// on the real clock its logic and its drawing.
struct FrameTimes {
  long long frame = 0;
  double frame_ms = 0;
  double logic_ms = 0;  ///< input through the end-of-step handlers
  double draw_ms = 0;   ///< both draw passes; 0 for a frame run undrawn
  bool drawn = false;
  long long skipped = 0;  ///< frames run undrawn since start
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine of the current context (platform/context.h); a context has
  /// at most one, which registers with the context current when it is made.
  static Engine& get();
  static bool exists();

  // --- rooms ---
  void add_room(RoomDef def);
  RoomDef* room_def(std::string_view name);
  std::vector<RoomDef>& rooms() { return rooms_; }
  /// Takes effect after the current frame.
  void goto_room(std::string_view name);
  void goto_next_room();
  const std::string& room() const { return room_; }
  int room_width() const;
  int room_height() const;
  void set_room_size(std::string_view name, int w, int h);
  /// The current room's view.
  View& view() { return view_; }
  /// Enters the first room now (before the first frame).
  void start(std::string_view first_room);
  /// A room change is pending for the end of this frame.
  bool room_change_pending() const { return !next_room_.empty(); }

  // --- objects ---
  template <class T, class... A>
  T& create(double x, double y, A&&... args) {
    auto obj = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *obj;
    ref.x = x;
    ref.y = y;
    ref.handlers_ = Object::handlers_of<T>();
    adopt(std::move(obj));
    return ref;
  }
  Object* find(ObjId id) const;
  template <class T>
  T* find_as(ObjId id) const {
    return dynamic_cast<T*>(find(id));
  }
  /// The first living object of type T (active or not), or nullptr.
  template <class T>
  T* first() const {
    for (Object* o : lists_.of<T>(objects_))
      if (o->alive()) return static_cast<T*>(o);
    return nullptr;
  }
  /// Every living object of type T in creation order (kept by the engine:
  /// no scan of the other objects).
  template <class T>
  ObjectRange<T> all() const {
    return ObjectRange<T>(&lists_.of<T>(objects_));
  }
  template <class T>
  int count() const {
    return static_cast<int>(all<T>().size());
  }
  /// Every living object in creation order.
  std::vector<Object*> objects() const;
  /// Suspends every object of the room except those for which `keep` says true.
  void deactivate_all(const std::function<bool(Object&)>& keep);
  void activate_all();

  // --- timing and drawing ---
  int fps() const { return fps_; }
  void set_fps(int f) { fps_ = f; }
  bool draw_enabled() const { return draw_enabled_; }
  void set_draw_enabled(bool on) { draw_enabled_ = on; }
  /// Frames run so far; the first frame of the start-up room is frame 1.
  long long frame() const { return frame_; }
  /// The cost of the last whole frame.
  const FrameTimes& frame_times() const { return times_; }
  /// Drawn on top of every object's overlay, under the dialogs (diagnostics).
  void set_top_overlay(std::function<void()> draw) { top_overlay_ = std::move(draw); }

  // --- physics (the match room makes one) ---
  PhysicsWorld* physics() { return physics_.get(); }
  PhysicsWorld& create_physics();
  void destroy_physics();

  // --- services ---
  Gfx& gfx() { return gfx_; }
  Input& input() { return input_; }
  Audio& audio() { return audio_; }
  Dialogs& dialogs() { return dialogs_; }
  Device& device() { return device_; }
  Gamepads& pads() { return pads_; }
  HttpClient& http();
  Services& services();

  // --- the loop ---
  /// Queues a raw input event for the start of the next frame.
  void queue_input(InputEvent e);
  /// Called at the start of every frame, before input is applied, with the
  /// frame number about to run (the script player feeds events here).
  void set_frame_feed(std::function<void(long long)> feed) { feed_ = std::move(feed); }
  /// Called after every frame has been drawn (screenshots, dumps).
  void set_frame_done(std::function<void(long long)> done) { done_ = std::move(done); }
  /// Called with every outside event as it is applied (recordings).
  void set_event_tap(std::function<void(long long, const InputEvent&)> tap) {
    tap_ = std::move(tap);
  }
  /// Delivers an answer to every object between frames.
  void post_async(AsyncEvent e);
  /// Headless runs: a frame waits for the HTTP requests in flight (each up
  /// to its timeout, or until a stop signal), so a reply lands in the frame
  /// after its request whatever the network took.
  void set_wait_for_network(bool on) { wait_for_network_ = on; }
  /// Draws over everything else at the end of each drawn frame (a replay
  /// viewer's controls); it sees the drawing only, never the game.
  void set_over_hook(std::function<void(Gfx&)> hook) { over_hook_ = std::move(hook); }
  /// Called with every HTTP reply as it is delivered (recordings).
  void set_reply_tap(std::function<void(long long, const HttpReply&)> tap) {
    reply_tap_ = std::move(tap);
  }
  /// Called with every event from the outside world (the link's) as it is
  /// delivered (recordings).
  void set_outside_tap(std::function<void(long long, const AsyncEvent&)> tap) {
    outside_tap_ = std::move(tap);
  }
  /// Replaying: events from the outside world come only from replay_outside(),
  /// each delivered in the frame it is given in; live ones are dropped.
  void set_replaying_outside(bool on) { replaying_outside_ = on; }
  bool replaying_outside() const { return replaying_outside_; }
  void replay_outside(AsyncEvent e);
  /// Whether an event comes from the outside world (and so is recorded).
  static bool from_outside(const AsyncEvent& e);
  /// Runs one whole frame.
  void run_frame();
  /// Holds frames back while it answers false (a link match waiting for the
  /// other side); the loop asks before each frame.
  void set_frame_gate(std::function<bool()> gate) { gate_ = std::move(gate); }
  bool frame_ready() { return !gate_ || gate_(); }
  void request_quit() { quit_ = true; }
  bool quit_requested() const { return quit_; }
  /// A stall of this frame (ms), applied to the clock during drawing.
  void add_stall(long long ms) { stall_ms_ += ms; }
  /// This frame's slot in a schedule (the match's watchdog) ends at `ms` of
  /// the monotonic clock: a headless frame that is drawn ends exactly there
  /// (or at once, when it is already late) instead of taking its usual time.
  void set_frame_deadline(long long ms) { deadline_ms_ = ms; }

 private:
  void adopt(std::unique_ptr<Object> obj);
  void apply_input();
  void deliver_async();
  void count_timers();
  void follow_view();
  void draw();
  void apply_stall();
  void change_room();
  void enter_room(const std::string& name);
  void sweep();
  void reindex();
  template <class F>
  void each_active(F&& f);
  /// Calls `handler` on every active object whose class overrides it.
  void each_handling(Object::Handler h, void (Object::*handler)());

  std::vector<RoomDef> rooms_;
  std::string room_;
  std::string next_room_;
  View view_;
  std::vector<std::unique_ptr<Object>> objects_;
  /// Living objects of the current room (and persistent ones) by handle.
  std::unordered_map<ObjId, Object*> index_;
  /// Living objects by type, as asked for by first/all/count.
  mutable ObjectLists lists_;
  /// Objects of persistent rooms, kept while another room is shown.
  std::map<std::string, std::vector<std::unique_ptr<Object>>> parked_;
  ObjId next_id_ = 1;
  long long seq_ = 0;
  int fps_ = 60;
  bool draw_enabled_ = true;
  long long frame_ = 0;
  bool quit_ = false;
  long long stall_ms_ = 0;
  std::vector<Object*> draw_order_;  ///< reused by every frame's draw
  std::function<bool()> gate_;
  std::vector<InputEvent> pending_input_;
  std::vector<AsyncEvent> pending_async_;
  std::function<void(long long)> feed_, done_;
  std::function<void()> top_overlay_;
  FrameTimes times_;
  std::function<void(long long, const InputEvent&)> tap_;
  std::function<void(long long, const HttpReply&)> reply_tap_;
  std::function<void(long long, const AsyncEvent&)> outside_tap_;
  bool replaying_outside_ = false;
  bool wait_for_network_ = false;
  std::function<void(Gfx&)> over_hook_;
  std::vector<AsyncEvent> replayed_async_;

  Gfx gfx_;
  Input input_;
  Input dialog_input_;          ///< what an open dialog sees instead of the game
  long long clock_frac_ = 0;    ///< 1/fps ms carried by the virtual clock
  long long deadline_ms_ = -1;  ///< this frame's end in a schedule, -1 for none
  Audio audio_;
  Dialogs dialogs_;
  Device device_;
  Gamepads pads_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<Services> services_;
  Context* context_;  ///< the context this engine belongs to (moved by a carrying Context)
  friend class Context;
};

inline Engine& engine() {
  return Engine::get();
}

}  // namespace ok
