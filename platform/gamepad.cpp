/*
 * Opens game controllers through SDL, turns their events into InputEvents and plays scripted
 * events on a single virtual controller. Until init has succeeded, poll and drive do nothing. A
 * scripted event takes the long way round: drive changes the virtual joystick, SDL queues the
 * controller events that follow, and poll passes them to translate. A caller that reads SDL's
 * queue itself can call translate directly. Translation relies on the map of open controllers, so
 * input from a controller that is not in it is swallowed.
 */
#include "platform/gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace ok {
namespace {

constexpr double kAxisMax = 32767.0;

bool is_trigger(PadAxis a) {
  return a == PadAxis::TriggerLeft || a == PadAxis::TriggerRight;
}

// A controller's axis value as the game reads it (sticks -1..1, triggers 0..1).
double axis_value(Sint16 v) {
  // The lowest raw value, -32768, would come out just below -1; the clamp brings it back.
  return std::clamp(v / kAxisMax, -1.0, 1.0);
}

// The raw joystick value that makes the controller report `v`: SDL maps a
// trigger's whole joystick range onto 0..32767, so 0 is the raw minimum.
Sint16 raw_axis(PadAxis a, double v) {
  if (is_trigger(a)) {
    const double t = std::clamp(v, 0.0, 1.0);
    // 0 gives -32768, 0.5 gives 0 and 1 gives 32767.
    return static_cast<Sint16>(std::lround(t * 65535.0) - 32768);
  }
  return static_cast<Sint16>(std::lround(std::clamp(v, -1.0, 1.0) * kAxisMax));
}

}  // namespace

// The map is keyed by instance id, which stays with a controller while it is connected.
// virtual_index is a device index instead, and is negative while no virtual controller is
// attached.
struct Gamepads::Impl {
  bool up = false;
  bool virtual_only = false;
  std::map<SDL_JoystickID, SDL_GameController*> open;
  int virtual_index = -1;
  SDL_Joystick* virtual_stick = nullptr;

  void close_all() {
    for (auto& [id, c] : open) SDL_GameControllerClose(c);
    open.clear();
  }
};

Gamepads::Gamepads() : impl_(std::make_unique<Impl>()) {}
Gamepads::~Gamepads() {
  shutdown();
}

bool Gamepads::init(bool virtual_only) {
  auto& I = *impl_;
  // A repeated call succeeds but keeps the virtual_only choice of the first.
  if (I.up) return true;
  I.virtual_only = virtual_only;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
  I.up = true;
  return true;
}

// Every handle is closed before the subsystem that owns it quits. A second call finds up false and
// does nothing.
void Gamepads::shutdown() {
  auto& I = *impl_;
  if (!I.up) return;
  I.close_all();
  if (I.virtual_stick) SDL_JoystickClose(I.virtual_stick);
  I.virtual_stick = nullptr;
  if (I.virtual_index >= 0) SDL_JoystickDetachVirtual(I.virtual_index);
  I.virtual_index = -1;
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  I.up = false;
}

int Gamepads::count() const {
  return static_cast<int>(impl_->open.size());
}

// True means the event belonged to a controller, even when nothing was added to out, so the caller
// need not look at it further.
bool Gamepads::translate(const void* sdl_event, std::vector<InputEvent>& out) {
  auto& I = *impl_;
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdl_event);
  using K = InputEvent::Kind;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // Only in this event is "which" a device index; the removal, button and axis events carry
      // the instance id.
      const int index = e.cdevice.which;
      if (I.virtual_only && !SDL_JoystickIsVirtual(index)) return true;
      SDL_GameController* c = SDL_GameControllerOpen(index);
      if (!c) return true;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      if (I.open.count(id)) {  // SDL can announce a controller twice
        // SDL counts the opens of one controller, so this close undoes only the extra one and the
        // first handle stays valid.
        SDL_GameControllerClose(c);
        return true;
      }
      I.open[id] = c;
      InputEvent a;
      a.kind = K::PadAdded;
      out.push_back(a);
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = I.open.find(e.cdevice.which);
      // A controller that was passed over when it arrived leaves without a PadRemoved.
      if (it == I.open.end()) return true;
      SDL_GameControllerClose(it->second);
      I.open.erase(it);
      InputEvent r;
      r.kind = K::PadRemoved;
      out.push_back(r);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (!I.open.count(e.cbutton.which)) return true;
      const Key k = pad_button(e.cbutton.button);
      if (k == Key::None) return true;
      InputEvent b;
      b.kind = e.type == SDL_CONTROLLERBUTTONDOWN ? K::KeyDown : K::KeyUp;
      b.key = k;
      out.push_back(b);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      // The bound is checked before the number is cast to a PadAxis.
      if (!I.open.count(e.caxis.which) || e.caxis.axis >= kPadAxisCount) return true;
      InputEvent a;
      a.kind = K::PadAxis;
      a.axis = static_cast<PadAxis>(e.caxis.axis);
      a.x = axis_value(e.caxis.value);
      out.push_back(a);
      return true;
    }
    default:
      // Raw joystick events and other controller events are claimed too, though they produce
      // nothing.
      return e.type >= SDL_JOYAXISMOTION && e.type <= SDL_CONTROLLERSENSORUPDATE;
  }
}

// SDL_PeepEvents does not gather new input itself, hence the pump first. Only the controller range
// is taken; window and keyboard events stay queued.
void Gamepads::poll(std::vector<InputEvent>& out) {
  if (!impl_->up) return;
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE) > 0)
    translate(&e, out);
}

// Returns whether the virtual joystick took the change. Nothing is added to the game's events
// here.
bool Gamepads::drive(const InputEvent& e) {
  auto& I = *impl_;
  if (!I.up) return false;
  using K = InputEvent::Kind;
  switch (e.kind) {
    case K::PadAdded: {
      if (I.virtual_index >= 0) return false;  // one virtual controller at a time
      SDL_VirtualJoystickDesc d{};
      d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
      d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
      d.naxes = SDL_CONTROLLER_AXIS_MAX;
      d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
      d.name = "Orbitkick virtual gamepad";
      I.virtual_index = SDL_JoystickAttachVirtualEx(&d);
      if (I.virtual_index < 0) return false;
      I.virtual_stick = SDL_JoystickOpen(I.virtual_index);
      // Triggers at rest, not half pressed (their raw middle).
      for (PadAxis a : {PadAxis::TriggerLeft, PadAxis::TriggerRight})
        SDL_JoystickSetVirtualAxis(I.virtual_stick, static_cast<int>(a), raw_axis(a, 0));
      return I.virtual_stick != nullptr;
    }
    case K::PadRemoved:
      if (I.virtual_index < 0) return false;
      // The stick is closed before its device is detached.
      if (I.virtual_stick) SDL_JoystickClose(I.virtual_stick);
      I.virtual_stick = nullptr;
      SDL_JoystickDetachVirtual(I.virtual_index);
      I.virtual_index = -1;
      return true;
    case K::PadAxis:
      if (!I.virtual_stick) return false;
      return SDL_JoystickSetVirtualAxis(I.virtual_stick, static_cast<int>(e.axis),
                                        raw_axis(e.axis, e.x)) == 0;
    case K::KeyDown:
    case K::KeyUp:
      if (!I.virtual_stick || !is_pad_button(e.key)) return false;
      return SDL_JoystickSetVirtualButton(I.virtual_stick, pad_button_index(e.key),
                                          e.kind == K::KeyDown ? 1 : 0) == 0;
    default:
      return false;
  }
}

// KeyDown and KeyUp also serve the keyboard, so for those the key decides.
bool is_pad_event(const InputEvent& e) {
  using K = InputEvent::Kind;
  return e.kind == K::PadAdded || e.kind == K::PadRemoved || e.kind == K::PadAxis ||
         ((e.kind == K::KeyDown || e.kind == K::KeyUp) && is_pad_button(e.key));
}

}  // namespace ok
