/*
 * Converts between the Key and PadAxis enums and their script names, and between characters,
 * button numbers and keys. Letters, digits and gamepad buttons are reached by their offset from
 * the first enumerator of their run, so those runs in the enum must stay contiguous and in the
 * same order as the strings and tables here. The remaining keys go through a linear search of one
 * table. There is no mutable state; a lookup that fails answers None, "None", -1 or nullopt.
 * Returned views point into string literals, so they stay valid for the whole run.
 */
#include "platform/keys.h"

#include <array>

namespace ok {
namespace {

struct KeyName {
  Key key;
  std::string_view name;
};

// Order matters: key_name() returns the first match, so the three alternative spellings stay at
// the end. Enter is therefore written as "Enter", while both "Enter" and "Return" are read back as
// it.
constexpr std::array<KeyName, 26> kSpecial{{
    {Key::Backspace, "Backspace"},
    {Key::Escape, "Escape"},
    {Key::Enter, "Enter"},
    {Key::Space, "Space"},
    {Key::Tab, "Tab"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::F1, "F1"},
    {Key::F2, "F2"},
    {Key::F3, "F3"},
    {Key::F4, "F4"},
    {Key::F5, "F5"},
    {Key::F6, "F6"},
    {Key::F7, "F7"},
    {Key::F8, "F8"},
    {Key::F9, "F9"},
    {Key::F10, "F10"},
    {Key::F11, "F11"},
    {Key::F12, "F12"},
    {Key::Pause, "Pause"},
    {Key::None, "None"},
    {Key::Enter, "Return"},
    {Key::Escape, "Esc"},
    {Key::Backspace, "Back"},
}};

// Indexed by distance from Key::PadA, so entry 0 is PadA and entry 14 is PadRight.
constexpr std::array<std::string_view, kPadButtonCount> kPadButtons{"a",
                                                                    "b",
                                                                    "x",
                                                                    "y",
                                                                    "back",
                                                                    "guide",
                                                                    "start",
                                                                    "leftstick",
                                                                    "rightstick",
                                                                    "leftshoulder",
                                                                    "rightshoulder",
                                                                    "dpup",
                                                                    "dpdown",
                                                                    "dpleft",
                                                                    "dpright"};
constexpr std::array<std::string_view, kPadAxisCount> kPadAxes{
    "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "0123456789";

}  // namespace

bool is_pad_button(Key k) {
  return k >= Key::PadA && k <= Key::PadRight;
}

Key pad_button(int index) {
  if (index < 0 || index >= kPadButtonCount) return Key::None;
  return static_cast<Key>(static_cast<int>(Key::PadA) + index);
}

int pad_button_index(Key k) {
  return is_pad_button(k) ? static_cast<int>(k) - static_cast<int>(Key::PadA) : -1;
}

std::string_view pad_button_name(Key k) {
  return is_pad_button(k) ? kPadButtons[static_cast<std::size_t>(pad_button_index(k))] : "None";
}

std::optional<Key> pad_button_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kPadButtons.size(); ++i)
    if (kPadButtons[i] == name) return pad_button(static_cast<int>(i));
  return std::nullopt;
}

std::string_view pad_axis_name(PadAxis a) {
  const int i = static_cast<int>(a);
  return i >= 0 && i < kPadAxisCount ? kPadAxes[static_cast<std::size_t>(i)] : "None";
}

std::optional<PadAxis> pad_axis_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kPadAxes.size(); ++i)
    if (kPadAxes[i] == name) return static_cast<PadAxis>(i);
  return std::nullopt;
}

// Key::C lies 2 past Key::A, so it yields the one-character view at offset 2, "C". A value outside
// the ranges and the table, such as Key::Count, ends as "None".
std::string_view key_name(Key k) {
  if (is_pad_button(k)) return pad_button_name(k);
  int i = static_cast<int>(k);
  int a = static_cast<int>(Key::A), n0 = static_cast<int>(Key::Num0);
  if (i >= a && i < a + 26) return kLetters.substr(i - a, 1);
  if (i >= n0 && i < n0 + 10) return kDigits.substr(i - n0, 1);
  for (auto& s : kSpecial)
    if (s.key == k) return s.name;
  return "None";
}

Key key_from_char(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
  if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Num0) + (c - '0'));
  return Key::None;
}

// A single character is matched without regard to case, but longer names must match exactly.
// "None" is refused, so a result is a real key. Gamepad names need pad_button_from_name(): "Back"
// here is Backspace, whereas "back" is found only there.
std::optional<Key> key_from_name(std::string_view name) {
  if (name.size() == 1) {
    Key k = key_from_char(name[0]);
    if (k != Key::None) return k;
    return std::nullopt;
  }
  for (auto& s : kSpecial)
    if (s.name == name && s.key != Key::None) return s.key;
  return std::nullopt;
}

}  // namespace ok
