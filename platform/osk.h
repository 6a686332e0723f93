// The on-screen keyboard of a text entry when a gamepad is connected: its
// keys, where they sit below the moved-up dialog, and their labels in English
// and Korean.
#pragma once

#include <string_view>
#include <vector>

#include "platform/nav.h"

namespace ok {

struct OskKey {
  enum class Kind { Char, Shift, Delete };
  Kind kind = Kind::Char;
  char ch = 0;  ///< upper-case letter or digit, for Kind::Char
  NavRect r;
};

/// Top of the keyboard on a screen of height `h`; the dialog sits above it.
double osk_top(int h);
/// The keys on a W x H screen: letters, digits, then Shift and Delete.
std::vector<OskKey> osk_keys(int w, int h);
/// What a key shows (and for a letter, types): lower case after Shift.
std::string_view osk_label(const OskKey& k, bool lower, bool korean);

}  // namespace ok
