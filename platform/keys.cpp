#include "platform/keys.h"

#include <array>

namespace ok {
namespace {

struct KeyName {
  Key key;
  std::string_view name;
};

constexpr std::array<KeyName, 25> kSpecial{{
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
    {Key::None, "None"},
    {Key::Enter, "Return"},
    {Key::Escape, "Esc"},
    {Key::Backspace, "Back"},
}};

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "0123456789";

}  // namespace

std::string_view key_name(Key k) {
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
