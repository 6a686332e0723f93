// The settings file: any bytes either read as settings or leave every
// setting at its default, the note for the player is one short line of
// printable UTF-8, and settings read are written back and read again the same.
#include "platform/settings.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::string ok::Settings::*kFields[] = {
    &ok::Settings::time_server, &ok::Settings::coupon_server, &ok::Settings::cloud_server,
    &ok::Settings::cloud_token, &ok::Settings::ad_unit_id,    &ok::Settings::ad_test_device,
    &ok::Settings::store_url,   &ok::Settings::social_url,    &ok::Settings::renderer};
constexpr std::string_view kNames[] = {
    "[servers]\ntime", "[servers]\ncoupon", "[servers]\ncloud",
    "[cloud]\ntoken",  "[ads]\nunit_id",    "[ads]\ntest_device",
    "[pages]\nstore",  "[pages]\nsocial",   "[display]\nrenderer"};

bool same(const ok::Settings& a, const ok::Settings& b) {
  for (auto f : kFields)
    if (a.*f != b.*f) return false;
  return a.pad_dead_zone == b.pad_dead_zone;
}

/// One line of printable text: no control bytes, and bytes >= 0x80 only in
/// well-formed UTF-8 sequences.
bool printable_line(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7f) return false;
    std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ok::Settings defaults;
  ok::Settings s;
  const ok::SettingsRead r = ok::read_settings(std::span<const std::uint8_t>(data, size), s);
  if (!printable_line(r.note) || r.note.size() > 600) std::abort();
  if (!r.taken) {
    if (r.note.empty() || !same(s, defaults)) std::abort();
    return 0;
  }
  if (!r.note.empty() && r.note.rfind("unknown key", 0) != 0 &&
      r.note.rfind("[gamepad] dead_zone", 0) != 0)
    std::abort();
  if (!(s.pad_dead_zone >= 0 && s.pad_dead_zone <= 0.9)) std::abort();
  // Written back with every value quoted, the settings read the same.
  std::string text;
  for (std::size_t i = 0; i < std::size(kFields); ++i)
    text += std::string(kNames[i]) + " = \"" + s.*kFields[i] + "\"\n";
  char dead_zone[64];
  std::snprintf(dead_zone, sizeof dead_zone, "[gamepad]\ndead_zone = %.17g\n", s.pad_dead_zone);
  text += dead_zone;
  ok::Settings again;
  const ok::SettingsRead back =
      ok::read_settings(std::span<const std::uint8_t>(
                            reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                        again);
  if (!back.taken || !back.note.empty() || !same(again, s)) std::abort();
  return 0;
}
