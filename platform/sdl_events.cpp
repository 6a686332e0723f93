// SDL event translation for the desktop loop.
#include "platform/sdl_events.h"

#include <SDL.h>

#include <array>
#include <utility>

#include "platform/context.h"

namespace ok {
namespace {

struct KeyMap {
  SDL_Keycode sdl;
  Key key;
};

// Keys outside the letter and digit ranges. Several codes may share one key: Android's back button
// acts as Backspace, and the keypad's Enter as Enter.
constexpr std::array<KeyMap, 26> kKeys{{
    {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_AC_BACK, Key::Backspace},
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_RETURN, Key::Enter},
    {SDLK_KP_ENTER, Key::Enter},
    {SDLK_SPACE, Key::Space},
    {SDLK_TAB, Key::Tab},
    {SDLK_LEFT, Key::Left},
    {SDLK_RIGHT, Key::Right},
    {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},
    {SDLK_F1, Key::F1},
    {SDLK_F2, Key::F2},
    {SDLK_F3, Key::F3},
    {SDLK_F4, Key::F4},
    {SDLK_F5, Key::F5},
    {SDLK_F6, Key::F6},
    {SDLK_F7, Key::F7},
    {SDLK_F8, Key::F8},
    {SDLK_F9, Key::F9},
    {SDLK_F10, Key::F10},
    {SDLK_F11, Key::F11},
    {SDLK_F12, Key::F12},
    {SDLK_PAUSE, Key::Pause},
    {SDLK_AC_HOME, Key::None},
    {SDLK_UNKNOWN, Key::None},
}};

// SDL's codes for letters and digits follow ASCII, so an offset is enough: SDLK_c lies 2 past
// SDLK_a and gives 'C'. Other codes go through the table, and one that is not there gives
// Key::None.
Key to_key(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return key_from_char(static_cast<char>('A' + (k - SDLK_a)));
  if (k >= SDLK_0 && k <= SDLK_9) return key_from_char(static_cast<char>('0' + (k - SDLK_0)));
  for (const auto& m : kKeys)
    if (m.sdl == k) return m.key;
  return Key::None;
}

// Which SDL finger holds each of our touch points; the mouse holds point 0
// while its left button is down.
struct Pointers {
  bool mouse_down = false;
  std::array<bool, 3> used{};
  // Means something only where used is true; letting go of a point leaves the old ids in place.
  std::array<std::pair<SDL_TouchID, SDL_FingerID>, 3> finger{};

  int find(SDL_TouchID t, SDL_FingerID f) const {
    for (int i = 0; i < 3; ++i)
      if (used[i] && finger[i].first == t && finger[i].second == f) return i;
    return -1;
  }
  // Gives the finger the lowest free point, or -1 when there is none. Point 0 is passed over while
  // the mouse holds it, so only two fingers fit then.
  int claim(SDL_TouchID t, SDL_FingerID f) {
    for (int i = 0; i < 3; ++i)
      if (!used[i] && !(i == 0 && mouse_down)) {
        used[i] = true;
        finger[i] = {t, f};
        return i;
      }
    return -1;
  }
};

// Kept in the current Context because a press and its release may come in different polls.
Pointers& pointers() {
  return Context::current().get<Pointers>();
}

// SDL's renderer has already turned the finger's position into a fraction
// of the letterboxed logical area (0 at its left edge, 1 at its right).
void finger_pos(const Gfx& g, const SDL_TouchFingerEvent& e, double& x, double& y) {
  // The far edge lands on the last pixel: with a width of 800, 0.5 gives 399.5 and 1 gives 799.
  x = double(e.x) * (g.width() - 1);
  y = double(e.y) * (g.height() - 1);
}

InputEvent touch(InputEvent::Kind k, int finger, double x, double y) {
  InputEvent e;
  e.kind = k;
  e.finger = finger;
  e.x = x;
  e.y = y;
  return e;
}

using K = InputEvent::Kind;

void read_mouse_button(const SDL_MouseButtonEvent& b, bool down, Pointers& ptr,
                       std::vector<InputEvent>& out) {
  // Touches arrive as finger events too; their synthetic mouse copies would count twice.
  if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return;
  // A click is dropped while a finger holds point 0. Its release then fails the next check, as
  // mouse_down was never set, so the finger's touch is not ended by the mouse.
  if (down && (ptr.mouse_down || ptr.used[0])) return;
  if (!down && !ptr.mouse_down) return;
  ptr.mouse_down = down;
  out.push_back(touch(down ? K::TouchDown : K::TouchUp, 0, b.x, b.y));
}

void read_wheel(const SDL_MouseWheelEvent& w, std::vector<InputEvent>& out) {
  if (w.which == SDL_TOUCH_MOUSEID) return;
  // Only the sign counts, so a turn of 3 gives one event, and a purely sideways scroll gives none.
  // A flipped wheel reports the opposite sign, which is undone first.
  int dy = w.y;
  if (w.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
  if (dy == 0) return;
  InputEvent e;
  e.kind = dy > 0 ? K::WheelUp : K::WheelDown;
  out.push_back(e);
}

// A finger gets its point when it goes down and keeps it until it lifts. Moves and lifts of a
// finger without a point are dropped, which covers a fourth finger and those that release_all has
// already ended.
void read_finger(const Gfx& g, Uint32 type, const SDL_TouchFingerEvent& f, Pointers& ptr,
                 std::vector<InputEvent>& out) {
  int at = ptr.find(f.touchId, f.fingerId);
  if (type == SDL_FINGERDOWN) {
    if (at >= 0) return;
    at = ptr.claim(f.touchId, f.fingerId);
    if (at < 0) return;  // a fourth finger is not read
  } else if (at < 0) {
    return;
  }
  double x = 0, y = 0;
  finger_pos(g, f, x, y);
  const bool up = type == SDL_FINGERUP;
  // Frees the point for the next finger; the local index still names it for the event below.
  if (up) ptr.used[at] = false;
  out.push_back(touch(type == SDL_FINGERDOWN ? K::TouchDown
                      : up                   ? K::TouchUp
                                             : K::TouchMove,
                      at, x, y));
}

void read_key(Gfx& g, const SDL_KeyboardEvent& k, std::vector<InputEvent>& out) {
  // A key held down gives a single KeyDown, however long it is held.
  if (k.repeat) return;
  const bool down = k.type == SDL_KEYDOWN;
  // F11 switches full screen right here, and neither its press nor its release is passed on.
  if (k.keysym.sym == SDLK_F11) {
    if (down) g.toggle_fullscreen();
    return;
  }
  const Key key = to_key(k.keysym.sym);
  if (key == Key::None) return;
  InputEvent e;
  e.kind = down ? K::KeyDown : K::KeyUp;
  e.key = key;
  out.push_back(e);
}

// Buttons and fingers let go while we are away would stay held. They are
// released outside the visible area, so no control takes it for a tap.
void release_all(Pointers& ptr, std::vector<InputEvent>& out) {
  if (ptr.mouse_down) {
    ptr.mouse_down = false;
    out.push_back(touch(K::TouchUp, 0, -1, -1));
  }
  for (int i = 0; i < 3; ++i)
    if (ptr.used[i]) {
      ptr.used[i] = false;
      out.push_back(touch(K::TouchUp, i, -1, -1));
    }
}

}  // namespace

void set_text_input(bool on) {
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

// Empties SDL's queue and offers each event to the gamepads first; what they take is not looked at
// again. Lost focus and quit are only noted in the loop and appended after it, so they follow the
// other input of the same poll, once each, with Quit last.
void poll_sdl_events(Gfx& g, Gamepads& pads, std::vector<InputEvent>& out) {
  Pointers& ptr = pointers();
  bool quit = false, focus_lost = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (pads.translate(&e, out)) continue;
    switch (e.type) {
      case SDL_QUIT:
        quit = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        focus_lost = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
            e.window.event == SDL_WINDOWEVENT_MINIMIZED)
          focus_lost = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        read_mouse_button(e.button, e.type == SDL_MOUSEBUTTONDOWN, ptr, out);
        break;
      case SDL_MOUSEMOTION:
        // Moves count only while the button is down, when the mouse acts as finger 0.
        if (e.motion.which != SDL_TOUCH_MOUSEID && ptr.mouse_down)
          out.push_back(touch(K::TouchMove, 0, e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEWHEEL:
        read_wheel(e.wheel, out);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        read_finger(g, e.type, e.tfinger, ptr, out);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        read_key(g, e.key, out);
        break;
      case SDL_TEXTINPUT: {
        InputEvent te;
        te.kind = K::Text;
        te.text = e.text.text;
        out.push_back(std::move(te));
        break;
      }
      default:
        break;
    }
  }
  if (focus_lost) {
    // The releases go out before FocusLost, so held touches have ended by the time that event is
    // read.
    release_all(ptr, out);
    InputEvent fe;
    fe.kind = K::FocusLost;
    out.push_back(fe);
  }
  if (quit) {
    InputEvent q;
    q.kind = K::Quit;
    out.push_back(q);
  }
}

}  // namespace ok
