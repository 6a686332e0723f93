// Keyboard keys the game knows, independent of any backend, with the names
// used by scripts and recordings ("A", "Backspace", "Left", "F2", ...).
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
  Count
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

std::string_view key_name(Key k);
std::optional<Key> key_from_name(std::string_view name);
/// The key for an ASCII letter or digit, or Key::None.
Key key_from_char(char c);

}  // namespace ok
