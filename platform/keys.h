// Keyboard keys and gamepad buttons the game knows, independent of any
// backend, with the names used by scripts and recordings ("A", "Backspace",
// "Left", "F2", ...; gamepad buttons as "a", "start", "dpup", ...).
#pragma once

#include <optional>
#include <string_view>

namespace ok {

enum class Key : int {
  None = 0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Backspace,
  Escape,
  Enter,
  Space,
  Tab,
  Left,
  Right,
  Up,
  Down,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Pause,
  // Gamepad buttons, in the order of the usual controller layout.
  PadA,
  PadB,
  PadX,
  PadY,
  PadBack,
  PadGuide,
  PadStart,
  PadLeftStick,
  PadRightStick,
  PadLeftShoulder,
  PadRightShoulder,
  PadUp,
  PadDown,
  PadLeft,
  PadRight,
  Count
};

/// Gamepad axes: sticks -1..1 (right and down positive), triggers 0..1.
enum class PadAxis : int { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
inline constexpr int kPadAxisCount = static_cast<int>(PadAxis::Count);
inline constexpr int kPadButtonCount =
    static_cast<int>(Key::PadRight) - static_cast<int>(Key::PadA) + 1;

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

std::string_view key_name(Key k);
std::optional<Key> key_from_name(std::string_view name);
/// The key for an ASCII letter or digit, or Key::None.
Key key_from_char(char c);

/// True for the gamepad buttons.
bool is_pad_button(Key k);
/// Gamepad button by its number 0..14 (the controller layout's order).
Key pad_button(int index);
int pad_button_index(Key k);
/// Script names of gamepad buttons ("a", "dpup") and axes ("leftx", "righttrigger").
std::string_view pad_button_name(Key k);
std::optional<Key> pad_button_from_name(std::string_view name);
std::string_view pad_axis_name(PadAxis a);
std::optional<PadAxis> pad_axis_from_name(std::string_view name);

}  // namespace ok
