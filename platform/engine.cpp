/*
 * Runs the game one frame at a time and owns what lives in it. run_frame feeds queued input in,
 * delivers asynchronous answers, calls the objects' step handlers around the timers and the
 * physics step, draws, then frees dead objects and changes room. Handlers can create objects, end
 * them or ask for another room at any point, so those effects are spread out: new objects join the
 * running pass, dead ones are skipped but stay in memory until sweep, and a room change waits for
 * the end of the frame. The owning vector, the id index and the per-type lists describe the same
 * objects and have to be updated together.
 */
#include "platform/engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "platform/context.h"
#include "platform/http.h"
#include "platform/physics.h"
#include "platform/services.h"
#include "platform/signals.h"

namespace ok {

Engine::Engine() : context_(&Context::current()) {
  // Thrown before set_engine, so a failed second engine leaves the first one registered; its
  // destructor does not run.
  if (context_->engine()) throw std::logic_error("only one Engine may exist per context");
  context_->set_engine(this);
  input_.set_game_aliases(true);
  http_ = std::make_unique<HttpClient>();
  services_ = std::make_unique<Services>();
}

Engine::~Engine() {
  // The bare pointers go before the objects they point to. Objects, parked ones included, are
  // destroyed while the physics world exists and the context still names this engine, so their
  // destructors can reach both.
  lists_.clear();
  index_.clear();
  objects_.clear();
  parked_.clear();
  physics_.reset();
  context_->set_engine(nullptr);
}

Engine& Engine::get() {
  Engine* e = Context::current().engine();
  if (!e) throw std::logic_error("no Engine exists");
  return *e;
}

bool Engine::exists() {
  return Context::current().engine() != nullptr;
}

HttpClient& Engine::http() {
  return *http_;
}
Services& Engine::services() {
  return *services_;
}

// --- rooms ---

void Engine::add_room(RoomDef def) {
  // A redefinition keeps its place in the list, and that place is what goto_next_room goes by.
  if (auto* existing = room_def(def.name)) {
    *existing = std::move(def);
    return;
  }
  rooms_.push_back(std::move(def));
}

RoomDef* Engine::room_def(std::string_view name) {
  for (auto& r : rooms_)
    if (r.name == name) return &r;
  return nullptr;
}

void Engine::goto_room(std::string_view name) {
  // An unknown name leaves next_room_ untouched, so a change requested earlier in the frame still
  // happens.
  if (!room_def(name)) {
    std::fprintf(stderr, "orbitkick: no room named %.*s\n", static_cast<int>(name.size()),
                 name.data());
    return;
  }
  next_room_ = std::string(name);
}

void Engine::goto_next_room() {
  // Writing the bound as i + 1 leaves the last room without a successor and copes with an empty
  // list, where size() - 1 would wrap around.
  for (std::size_t i = 0; i + 1 < rooms_.size(); ++i)
    if (rooms_[i].name == room_) {
      next_room_ = rooms_[i + 1].name;
      return;
    }
}

int Engine::room_width() const {
  for (auto& r : rooms_)
    if (r.name == room_) return r.width;
  return 800;
}

int Engine::room_height() const {
  for (auto& r : rooms_)
    if (r.name == room_) return r.height;
  return 450;
}

void Engine::set_room_size(std::string_view name, int w, int h) {
  if (auto* r = room_def(name)) {
    r->width = w;
    r->height = h;
  }
}

void Engine::start(std::string_view first_room) {
  if (!room_def(first_room)) throw std::invalid_argument("unknown room " + std::string(first_room));
  enter_room(std::string(first_room));
}

// --- objects ---

void Engine::adopt(std::unique_ptr<Object> obj) {
  // Everything is registered before on_create, so that handler can already find its own object or
  // create others. The raw pointer outlives the move and any growth of objects_, since the object
  // itself stays where it is on the heap.
  obj->id_ = next_id_++;
  obj->created_seq_ = seq_++;
  Object* raw = obj.get();
  index_[raw->id_] = raw;
  objects_.push_back(std::move(obj));
  lists_.add(*raw);
  raw->on_create();
}

Object* Engine::find(ObjId id) const {
  auto it = index_.find(id);
  // A dead object remains in the index until sweep, hence the check of alive_ as well.
  if (it == index_.end() || !it->second->alive_) return nullptr;
  return it->second;
}

std::vector<Object*> Engine::objects() const {
  std::vector<Object*> out;
  for (auto& o : objects_)
    if (o->alive_) out.push_back(o.get());
  return out;
}

void Engine::deactivate_all(const std::function<bool(Object&)>& keep) {
  for (auto& o : objects_)
    if (o->alive_ && !keep(*o)) o->active_ = false;
}

void Engine::activate_all() {
  for (auto& o : objects_) o->active_ = true;
}

template <class F>
void Engine::each_active(F&& f) {
  // By index: handlers may create objects, which then take part at once.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    // The pointer is fetched anew each round because f may grow objects_ and move its storage.
    Object* o = objects_[i].get();
    if (o->alive_ && o->active_) f(*o);
  }
}

namespace {
constexpr std::uint8_t kDrawn = Object::kDraw | Object::kDrawOverlay | Object::kDrawEnd;
}  // namespace

void Engine::each_handling(Object::Handler h, void (Object::*handler)()) {
  // By index, as each_active: objects created on the way take part at once.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    Object* o = objects_[i].get();
    // The bits in handlers_ are set by create from the object's type. The bit h and the member
    // function have to name the same handler, or overriding objects are passed over.
    if ((o->handlers_ & h) && o->alive_ && o->active_) (o->*handler)();
  }
}

void Engine::sweep() {
  bool any = false;
  for (auto& o : objects_) any |= !o->alive_;
  if (!any) return;
  // The lists and the index let go of dead objects while these can still be read; erase_if frees
  // them afterwards.
  lists_.drop_dead();
  std::erase_if(objects_, [this](const std::unique_ptr<Object>& o) {
    if (o->alive_) return false;
    index_.erase(o->id_);
    return true;
  });
}

void Engine::reindex() {
  lists_.clear();
  index_.clear();
  for (auto& o : objects_) index_[o->id_] = o.get();
}

PhysicsWorld& Engine::create_physics() {
  physics_ = std::make_unique<PhysicsWorld>();
  physics_->set_fps(fps_);
  physics_->set_contact_listener([this](const PhysicsWorld::Contact& c) {
    // Contacts carry ids, not pointers, so a body whose object has died is filtered out by find.
    Object* a = find(static_cast<ObjId>(c.user_a));
    Object* b = find(static_cast<ObjId>(c.user_b));
    if (!a || !b) return;
    a->on_contact(*b);
    // The first handler may have ended either object. Both pointers are still valid, as sweep runs
    // later in the frame.
    if (b->alive_ && a->alive_) b->on_contact(*a);
  });
  return *physics_;
}

void Engine::destroy_physics() {
  physics_.reset();
}

// --- the loop ---

void Engine::queue_input(InputEvent e) {
  pending_input_.push_back(std::move(e));
}

void Engine::post_async(AsyncEvent e) {
  pending_async_.push_back(std::move(e));
}

void Engine::replay_outside(AsyncEvent e) {
  replayed_async_.push_back(std::move(e));
}

bool Engine::from_outside(const AsyncEvent& e) {
  return e.kind == AsyncEvent::Kind::Link;
}

void Engine::apply_input() {
  // While a dialog is open it takes all input; the game sees none.
  const bool modal = dialogs_.any_open();
  Input& dialog_input = dialog_input_;
  input_.begin_frame();
  dialog_input.begin_frame();
  std::vector<InputEvent> events;
  // Swapping the queue out means that events queued from here on wait for the next frame.
  events.swap(pending_input_);
  using K = InputEvent::Kind;
  for (const InputEvent& e : events) {
    if (tap_) tap_(frame_, e);
    switch (e.kind) {
      case K::AnswerYes:
        dialogs_.answer_question(true);
        break;
      case K::AnswerNo:
        dialogs_.answer_question(false);
        break;
      case K::AnswerText:
        dialogs_.answer_text(e.text);
        break;
      case K::AnswerCancel:
        dialogs_.cancel_text();
        break;
      case K::Dismiss:
        dialogs_.dismiss_message();
        break;
      case K::NetworkOn:
      case K::NetworkOff:
        device_.set_online(e.kind == K::NetworkOn);
        http_->set_offline(e.kind == K::NetworkOff);
        break;
      case K::Stall:
        stall_ms_ += e.ms;
        break;
      case K::Quit:
        quit_ = true;
        break;
      case K::PadAdded:
      case K::PadRemoved:
      case K::KeyUp:
        // Both records hear these. They count the pads: a dialog shows its
        // on-screen keyboard, and a match hears of a pad lost while a dialog
        // is open. A key let go reaches both: one pressed to close a dialog is
        // released after it closed, and the next dialog must see it pressed anew.
        dialog_input.apply(e);
        input_.apply(e);
        break;
      default:
        // modal was read before the loop, so when a scripted answer closes the dialog halfway, the
        // rest of this frame's keys still go to the dialog's record and do not leak into the game.
        if (modal)
          dialog_input.apply(e);
        else
          input_.apply(e);
        break;
    }
  }
  // Keys or a touch on a dialog say how the player plays on once it closes,
  // and the game's say how a dialog that opens shows its buttons.
  if (modal)
    input_.set_navigating(dialog_input.navigating());
  else
    dialog_input.set_navigating(input_.navigating());
  if (modal) {
    // The end of a touch goes to the dialog's record alone, so a touch begun before the dialog
    // opened would stay held for the game without this.
    input_.release_all();
    input_.begin_frame();
    dialogs_.handle_input(dialog_input, gfx_.width(), gfx_.height());
  }
}

void Engine::deliver_async() {
  std::vector<AsyncEvent> events;
  // An event posted by an on_async handler lands in the fresh queue and is delivered next frame.
  // This frame's order is posted events, replayed ones, dialog answers, then HTTP replies.
  events.swap(pending_async_);
  if (replaying_outside_) {
    // What the outside world said comes from the recording, not from now.
    std::erase_if(events, [](const AsyncEvent& e) { return from_outside(e); });
    for (auto& e : replayed_async_) events.push_back(std::move(e));
    replayed_async_.clear();
  }
  if (outside_tap_)
    for (const AsyncEvent& e : events)
      if (from_outside(e)) outside_tap_(frame_, e);
  for (auto& a : dialogs_.take_answers()) events.push_back(std::move(a));
  // Time stands still while a request is in flight (see set_wait_for_network).
  if (wait_for_network_)
    while (!http_->wait(100) && !stop_signal()) {
    }
  std::vector<HttpReply> replies;
  http_->poll(replies);
  for (auto& r : replies) {
    // The tap has to see the reply before its body is moved into the event.
    if (reply_tap_) reply_tap_(frame_, r);
    AsyncEvent e;
    e.kind = AsyncEvent::Kind::Http;
    e.handle = r.handle;
    e.status = r.ok ? 1 : 0;
    e.http_status = r.status;
    e.text = std::move(r.body);
    events.push_back(std::move(e));
  }
  // Each event goes to every active object, which must compare the handle itself. An object that
  // is inactive at this moment misses the answer.
  for (const AsyncEvent& e : events) each_active([&](Object& o) { o.on_async(e); });
}

void Engine::count_timers() {
  each_active([](Object& o) {
    // Most objects have no timer running (all -1): the sign bits of every
    // timer ANDed together say so in one pass the compiler vectorises.
    unsigned all = ~0u;
    // With all timers at -1 the result keeps its top bit and the object is skipped. A single timer
    // at 5, or at 0, clears that bit and the loop below runs.
    for (int t : o.timer) all &= static_cast<unsigned>(t);
    if (all >> 31) return;
    for (int n = 0; n < Object::kTimers; ++n) {
      int& t = o.timer[n];
      if (t == 0) {
        t = -1;
      } else if (t > 0) {
        // A timer set to 2 goes to 1, then to 0 and fires, and the next count turns the 0 into -1.
        // One set directly to 0 therefore expires without firing. The handler may set its timer
        // again, since t is not written afterwards.
        if (--t == 0 && o.alive_) o.on_timer(n);
      }
    }
  });
}

void Engine::follow_view() {
  if (view_.follow == kNoObj) return;
  Object* o = find(view_.follow);
  if (!o) return;
  const double rw = room_width(), rh = room_height();
  // In a room 1000 wide with a view of 800, an object at x 900 asks for 500 and gets 200. The
  // inner max keeps the upper bound at 0 when the room is smaller than the view, as clamp needs
  // ordered bounds.
  view_.x = std::clamp(o->x - view_.w / 2, 0.0, std::max(0.0, rw - view_.w));
  view_.y = std::clamp(o->y - view_.h / 2, 0.0, std::max(0.0, rh - view_.h));
}

void Engine::apply_stall() {
  if (stall_ms_ > 0) device_.advance_us(stall_ms_ * 1000);
  stall_ms_ = 0;
}

void Engine::draw() {
  // Headless, time passes while a frame is drawn: to the end of its slot in
  // the schedule when something keeps one, else one frame at the target rate
  // in whole milliseconds (16, 17, 17 at 60 per second); then any stall the
  // script asked for.
  if (device_.virtual_clock()) {
    if (deadline_ms_ >= 0) {
      const long long behind = deadline_ms_ * 1000 - device_.us();
      if (behind > 0) device_.advance_us(behind);
    } else {
      const int fps = std::max(1, fps_);
      // At 60 per second, 1000 / 60 gives 16 ms and carries 40, then 1040 gives 17 and carries 20,
      // then 1020 gives 17 and carries 0: 50 ms in three frames, with no drift. The division must
      // come before the multiplication to keep whole milliseconds.
      clock_frac_ += 1000;
      device_.advance_us(clock_frac_ / fps * 1000);
      clock_frac_ %= fps;
    }
  }
  apply_stall();
  std::vector<Object*>& order = draw_order_;
  order.clear();
  for (auto& o : objects_)
    if (o->alive_ && o->active_ && o->visible && (o->handlers_ & kDrawn)) order.push_back(o.get());
  // Greater depth is drawn first and so ends up underneath; the stable sort leaves equal depths in
  // creation order.
  std::stable_sort(order.begin(), order.end(),
                   [](const Object* a, const Object* b) { return a->depth > b->depth; });
  gfx_.begin_frame();
  gfx_.begin_world_pass(view_);
  for (Object* o : order)
    if ((o->handlers_ & Object::kDraw) && o->alive_) o->on_draw();
  gfx_.begin_overlay_pass();
  for (Object* o : order)
    if ((o->handlers_ & Object::kDrawOverlay) && o->alive_) o->on_draw_overlay();
  if (top_overlay_) top_overlay_();
  dialogs_.draw(gfx_, gfx_.width(), gfx_.height(), frame_);
  if (over_hook_) {
    gfx_.begin_overlay_pass();
    over_hook_(gfx_);
  }
  gfx_.end_frame();
  for (Object* o : order)
    if ((o->handlers_ & Object::kDrawEnd) && o->alive_) o->on_draw_end();
}

void Engine::run_frame() {
  using real_clock = std::chrono::steady_clock;
  const long long game_start = device_.us();
  const auto t0 = real_clock::now();
  ++frame_;
  // A deadline holds for one frame only, so a schedule has to set it again during each frame,
  // before draw.
  deadline_ms_ = -1;
  device_.begin_frame();
  // Runs before apply_input so that events it queues take effect in this same frame.
  if (feed_) feed_(frame_);
  apply_input();
  deliver_async();
  each_handling(Object::kBeginStep, &Object::on_begin_step);
  count_timers();
  for (int k = 1; k < kKeyCount; ++k) {
    Key key = static_cast<Key>(k);
    if (input_.key_pressed(key)) each_active([&](Object& o) { o.on_key_press(key); });
  }
  each_handling(Object::kStep, &Object::on_step);
  if (physics_) physics_->step(fps_);
  each_handling(Object::kEndStep, &Object::on_end_step);
  follow_view();
  const auto t1 = real_clock::now();
  // Copied so that a draw handler flipping the switch cannot make the timings disagree with what
  // was done.
  const bool drawn = draw_enabled_;
  if (drawn) {
    draw();
  } else {
    apply_stall();
  }
  const auto t2 = real_clock::now();
  auto ms = [](real_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  };
  times_.frame = frame_;
  times_.frame_ms = static_cast<double>(device_.us() - game_start) / 1000.0;
  times_.logic_ms = ms(t1 - t0);
  times_.draw_ms = drawn ? ms(t2 - t1) : 0;
  times_.drawn = drawn;
  if (!drawn) ++times_.skipped;
  sweep();
  if (!next_room_.empty()) change_room();
  if (done_) done_(frame_);
}

void Engine::change_room() {
  std::string next;
  // Emptied first, so a goto_room from the room handlers below stays pending and is carried out at
  // the end of the next frame.
  next.swap(next_room_);
  each_active([](Object& o) { o.on_room_end(); });
  const RoomDef* cur = room_def(room_);
  std::vector<std::unique_ptr<Object>> keep, park;
  for (auto& o : objects_) {
    // Objects ended earlier, or by on_room_end just now, are neither kept nor parked; they are
    // destroyed with objects_.
    if (!o->alive_) continue;
    if (o->persistent_)
      keep.push_back(std::move(o));
    else if (cur && cur->persistent)
      park.push_back(std::move(o));
  }
  // Objects of an ordinary room end here, before the world their bodies live in.
  lists_.clear();
  index_.clear();
  objects_.clear();
  if (cur && cur->persistent) {
    for (auto& o : park) o->active_ = false;
    parked_[room_] = std::move(park);
  }
  if (physics_) physics_.reset();
  objects_ = std::move(keep);
  reindex();
  enter_room(next);
}

void Engine::enter_room(const std::string& name) {
  room_ = name;
  RoomDef* def = room_def(name);
  // The name must belong to a known room, which start and goto_room check beforehand. The view is
  // copied, so scrolling does not alter the definition and each entry starts from it.
  view_ = def->view;
  auto it = parked_.find(name);
  if (it != parked_.end()) {
    for (auto& o : it->second) {
      o->active_ = true;
      objects_.push_back(std::move(o));
    }
    parked_.erase(it);
    // Persistent objects are already in the list when the parked ones are appended: sequence 5
    // followed by 2 and 9 becomes 2, 5, 9. Handler order and drawing at equal depth rely on this.
    std::stable_sort(objects_.begin(), objects_.end(), [](const auto& a, const auto& b) {
      return a->created_seq_ < b->created_seq_;
    });
    reindex();
  } else if (def->create) {
    def->create();
  }
  each_active([](Object& o) { o.on_room_start(); });
}

}  // namespace ok
