// SDL events read into the game's input events: the mouse and up to three
// fingers as touch points, keys, the wheel, and everything held let go when
// the window loses focus. The held pointers belong to the game context.
#include "platform/sdl_events.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/context.h"

namespace ok {
namespace {

using K = InputEvent::Kind;

SDL_Event mouse_button(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouse_motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event key(bool down, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.type = e.type;
  e.key.repeat = repeat;
  e.key.keysym.sym = sym;
  return e;
}

SDL_Event focus_lost() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return e;
}

// One input event as text, e.g. "down 1 399,0" or "keydown F3".
std::string text(const InputEvent& e) {
  auto at = [&](const char* what) {
    return std::string(what) + " " + std::to_string(e.finger) + " " +
           std::to_string(static_cast<int>(e.x)) + "," + std::to_string(static_cast<int>(e.y));
  };
  switch (e.kind) {
    case K::TouchDown:
      return at("down");
    case K::TouchMove:
      return at("move");
    case K::TouchUp:
      return at("up");
    case K::KeyDown:
      return "keydown " + std::string(key_name(e.key));
    case K::KeyUp:
      return "keyup " + std::string(key_name(e.key));
    case K::WheelUp:
      return "wheelup";
    case K::FocusLost:
      return "focuslost";
    default:
      return "other";
  }
}

class SdlEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    GfxConfig cfg;
    cfg.width = 800;
    cfg.height = 450;
    std::string err;
    ASSERT_TRUE(gfx_.init(cfg, &err)) << err;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  std::vector<std::string> read(std::vector<SDL_Event> events) {
    for (SDL_Event& e : events) EXPECT_EQ(SDL_PushEvent(&e), 1);
    std::vector<InputEvent> out;
    poll_sdl_events(gfx_, pads_, out);
    std::vector<std::string> texts;
    for (const InputEvent& e : out) texts.push_back(text(e));
    return texts;
  }

  Context run_;
  Gfx gfx_;
  Gamepads pads_;
};

TEST_F(SdlEvents, MouseAndFingersAreTouchPointsAndFocusLossLetsThemGo) {
  using V = std::vector<std::string>;
  // The left button is point 0; other buttons and the mouse copies of touches are not.
  EXPECT_EQ(
      read({mouse_button(true, 10, 20, SDL_BUTTON_RIGHT),
            mouse_button(true, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), mouse_motion(5, 5),
            mouse_button(true, 10, 20), mouse_motion(30, 40), mouse_button(true, 11, 21)}),
      (V{"down 0 10,20", "move 0 30,40"}));
  // With the mouse held, fingers take points 1 and 2; a third has none left.
  // Positions are fractions of the visible area.
  EXPECT_EQ(read({finger(SDL_FINGERDOWN, 7, 0.5f, 0.0f), finger(SDL_FINGERDOWN, 8, 1.0f, 1.0f),
                  finger(SDL_FINGERDOWN, 9, 0.0f, 0.0f), finger(SDL_FINGERMOTION, 7, 0.0f, 1.0f),
                  finger(SDL_FINGERMOTION, 9, 0.2f, 0.2f), finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f)}),
            (V{"down 1 399,0", "down 2 799,449", "move 1 0,449"}));
  // A finger lifted frees its point for the next one.
  EXPECT_EQ(read({finger(SDL_FINGERUP, 8, 1.0f, 1.0f), finger(SDL_FINGERDOWN, 9, 0.0f, 0.0f)}),
            (V{"up 2 799,449", "down 2 0,0"}));
  // Away from the window, everything held is let go outside the visible area.
  EXPECT_EQ(read({focus_lost()}), (V{"up 0 -1,-1", "up 1 -1,-1", "up 2 -1,-1", "focuslost"}));
  EXPECT_EQ(read({mouse_button(false, 10, 20), finger(SDL_FINGERUP, 7, 0, 0)}), V{});

  // What is held belongs to the run: another context holds nothing of this one's.
  EXPECT_EQ(read({mouse_button(true, 1, 2)}), V{"down 0 1,2"});
  {
    Context other;
    EXPECT_EQ(read({mouse_button(false, 1, 2), finger(SDL_FINGERDOWN, 3, 0, 0)}), V{"down 0 0,0"});
  }
  EXPECT_EQ(read({mouse_button(false, 1, 2)}), V{"up 0 1,2"});
}

TEST_F(SdlEvents, KeysWithoutRepeatsAndTheWheel) {
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 1;
  EXPECT_EQ(read({key(true, SDLK_F3), key(true, SDLK_F3, true), key(false, SDLK_F3),
                  key(true, SDLK_a), key(true, SDLK_CAPSLOCK), wheel}),
            (std::vector<std::string>{"keydown F3", "keyup F3", "keydown A", "wheelup"}));
}

}  // namespace
}  // namespace ok
