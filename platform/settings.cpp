/*
 * Finds the default config and save folders and turns the text of the settings file into the
 * shared Settings record. load_settings first resets that record and checks the file's type and
 * size, then hands the bytes to read_settings. That one refuses text with stray control bytes or
 * broken UTF-8 before it parses a line, looks keys up in one table, and fills a copy that replaces
 * the caller's record only when the whole text was accepted. Trouble travels back as message
 * strings for the caller to show.
 */
#include "platform/settings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/context.h"
#include "platform/files.h"

namespace ok {
namespace {

// Each row ties a section and key to the Settings field it fills, so a new text setting needs only
// a field and a row. A null field sends the value to the dead-zone parser in read_settings, so a
// second number would need its own branch there.
constexpr SettingKey kKeys[] = {
    {"servers", "time", "base address of the time server", &Settings::time_server},
    {"servers", "coupon", "base address of the coupon server", &Settings::coupon_server},
    {"servers", "cloud", "base address of the cloud save slot", &Settings::cloud_server},
    {"cloud", "token", "account token of the cloud slot (keep the file private)",
     &Settings::cloud_token},
    {"ads", "unit_id", "interstitial ad unit", &Settings::ad_unit_id},
    {"ads", "test_device", "device that gets test ads", &Settings::ad_test_device},
    {"pages", "store", "store page of the review question", &Settings::store_url},
    {"pages", "social", "community page of the credits", &Settings::social_url},
    {"gamepad", "dead_zone", "stick travel read as rest, 0 to 0.9 (default 0.25)", nullptr},
    {"display", "renderer",
     "auto (default), accelerated or software: how the window is drawn; auto takes "
     "SDL's software renderer where OpenGL would only be a software rasteriser",
     &Settings::renderer},
};

// The key table and the warning in read_settings spell this limit out as 0.9; change them
// together.
constexpr double kMaxDeadZone = 0.9;
/// Unknown keys named in the warning; the rest are counted.
constexpr std::size_t kNamedUnknown = 4;
/// Longest piece of a key or section name quoted back, in bytes.
constexpr std::size_t kQuoteBytes = 40;

// An empty variable counts as unset. Without HOME the fallback hangs off the current directory, as
// in ./.config.
std::filesystem::path xdg_dir(const char* var, const char* fallback) {
  const char* v = std::getenv(var);
  if (v && *v) return v;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / fallback;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

/// The length of the UTF-8 sequence at s[i], or 0 when it is not one
/// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t utf8_length(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned lo = 0x80, hi = 0xBF;  // range of the second byte
  // 0xC0 and 0xC1 could only begin overlong forms, so two-byte leads start at 0xC2.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    // The narrowed second byte shuts out what the lead byte alone cannot: overlong forms after
    // 0xE0 and 0xF0, surrogates after 0xED (U+D800 would be ED A0 80), and values past U+10FFFF
    // after 0xF4.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below, which would otherwise run past the end on a cut-off
  // sequence.
  if (i + n > s.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  return n;
}

/// A name from the file for the warning line: tabs as spaces, cut at a
/// character boundary when long.
std::string quote(std::string_view name) {
  // Advances by whole characters: of 14 three-byte Korean letters (42 bytes) 13 are kept, 39
  // bytes, and "..." follows.
  std::size_t end = 0;
  while (end < name.size()) {
    const std::size_t n = utf8_length(name, end);
    if (n == 0 || end + n > kQuoteBytes) break;
    end += n;
  }
  std::string out(name.substr(0, end));
  for (char& c : out)
    if (c == '\t') c = ' ';
  return end < name.size() ? out + "..." : out;
}

std::string line_no(std::size_t n) {
  return "line " + std::to_string(n);
}

/// Why the text is not a text file, if it is not: a NUL byte (the surest
/// sign of a binary file) first, then other control bytes, then bytes that
/// are not UTF-8.
std::optional<std::string> not_text(std::string_view text) {
  const auto line_of = [&](std::size_t at) {
    return line_no(1 + static_cast<std::size_t>(
                           std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')));
  };
  // Searched through the whole text first, so a binary file is reported by its NUL even when
  // another control byte comes earlier.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
    return "a NUL byte on " + line_of(nul) + ", not a text file";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A carriage return passes only right before a newline; a lone one is reported as 0x0D.
    const bool line_end = c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
    if ((c < 0x20 && c != '\t' && !line_end) || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", c);
      return "the control byte " + std::string(hex) + " on " + line_of(i) + ", not a text file";
    }
  }
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8_length(text, i);
    if (n == 0) return "not UTF-8 text (" + line_of(i) + ")";
    i += n;
  }
  return std::nullopt;
}

// Takes the size as text because load_settings may only know that it is "more than" the limit.
std::string too_large(const std::string& size) {
  return size + " bytes, too large for a settings file (at most " +
         std::to_string(kMaxSettingsBytes) + ")";
}

const SettingKey* find_key(std::string_view section, std::string_view key) {
  for (const SettingKey& k : kKeys)
    if (section == k.section && key == k.key) return &k;
  return nullptr;
}

/// A dead zone out of range would leave the stick dead or never at rest.
std::optional<double> dead_zone(std::string_view v) {
  // std::from_chars does not accept a leading plus sign.
  if (v.starts_with('+')) v.remove_prefix(1);
  double out = 0;
  const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // The end pointer must reach the end of the value, which refuses "0.3x". Writing !(out >= 0)
  // instead of out < 0 also refuses NaN, which from_chars can parse.
  if (v.empty() || ec != std::errc() || ptr != v.data() + v.size() || !(out >= 0) ||
      out > kMaxDeadZone)
    return std::nullopt;
  return out;
}

}  // namespace

std::span<const SettingKey> setting_keys() {
  return kKeys;
}

Settings& settings() {
  return Context::current().get<Settings>();
}

std::filesystem::path default_config_file() {
  return xdg_dir("XDG_CONFIG_HOME", ".config") / "orbitkick" / "orbitkick.ini";
}

std::filesystem::path default_save_dir() {
  return xdg_dir("XDG_DATA_HOME", ".local/share") / "orbitkick";
}

SettingsRead read_settings(std::span<const std::uint8_t> bytes, Settings& s) {
  auto refuse = [](std::string why) { return SettingsRead{false, std::move(why)}; };
  if (bytes.size() > kMaxSettingsBytes) return refuse(too_large(std::to_string(bytes.size())));
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Some editors start a UTF-8 file with a byte-order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (auto why = not_text(text)) return refuse(*why);

  // Work on a copy: a refusal on a late line then leaves the caller's record untouched, and keys
  // the text does not mention keep their present values.
  Settings read = s;
  std::string section;
  std::vector<std::string> unknown;
  std::string bad_dead_zone;
  std::size_t n = 0;
  while (!text.empty()) {
    ++n;
    const std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = trim(line);
    // Comments are recognised only at the start of a line; a ';' or '#' after a value belongs to
    // the value.
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // The size test handles a lone "[", for which size() - 2 would wrap around.
      const std::string_view name = line.size() >= 2 && line.back() == ']'
                                        ? trim(line.substr(1, line.size() - 2))
                                        : std::string_view{};
      if (name.empty() || name.find_first_of("[]") != std::string_view::npos)
        return refuse(line_no(n) + " is not a section name in brackets");
      section = std::string(name);
      continue;
    }
    const std::size_t eq = line.find('=');
    const std::string_view key = eq == std::string_view::npos ? "" : trim(line.substr(0, eq));
    if (key.empty()) return refuse(line_no(n) + " is not a [section] or key = value line");
    // A line without '=' was refused above, so eq is a real position here. Only the first '='
    // splits the line; later ones stay in the value.
    std::string_view value = trim(line.substr(eq + 1));
    // Quotes come off after trimming, so they preserve spaces at the ends of a value. There are no
    // escapes.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    const SettingKey* k = find_key(section, key);
    if (k && k->text) {
      read.*(k->text) = std::string(value);
    } else if (k) {
      // The last line of a key counts, as for every key.
      const auto dz = dead_zone(value);
      // A bad number falls back to the built-in default, not to an earlier line or the caller's
      // value. A later good line also clears the warning.
      read.pad_dead_zone = dz.value_or(Settings{}.pad_dead_zone);
      bad_dead_zone =
          dz ? "" : "[gamepad] dead_zone (" + line_no(n) + ") is not a number from 0 to 0.9";
    } else {
      const std::string where = section.empty() ? "" : "[" + quote(section) + "] ";
      // Only the name is quoted back; the value stays out of the note.
      unknown.push_back(where + quote(key) + " (" + line_no(n) + ")");
    }
  }
  s = std::move(read);
  std::string out;
  if (!unknown.empty()) {
    out = unknown.size() == 1 ? "unknown key " : "unknown keys ";
    for (std::size_t i = 0; i < unknown.size() && i < kNamedUnknown; ++i)
      out += (i ? ", " : "") + unknown[i];
    if (unknown.size() > kNamedUnknown)
      out += " and " + std::to_string(unknown.size() - kNamedUnknown) + " more";
    out += " ignored";
  }
  if (!bad_dead_zone.empty()) out += (out.empty() ? "" : "; ") + bad_dead_zone + ", default kept";
  return {true, out};
}

SettingsLoad load_settings(const std::filesystem::path& file, bool named) {
  constexpr std::string_view kDefaults = "; using the defaults";
  SettingsLoad out;
  const std::string name = "settings file " + file.string();
  // Reset first, so that each early return below leaves the defaults in force.
  settings() = Settings{};
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(status)) {
    if (named) out.error = name + " does not exist";
    return out;
  }
  if (!std::filesystem::is_regular_file(status)) {
    if (named)
      out.error = name + " is not a file";
    else
      out.warning = name + ": not a file" + std::string(kDefaults);
    return out;
  }
  // One byte past the limit is enough to know the file is too large.
  const auto bytes = files::read_path(file, kMaxSettingsBytes + 1);
  if (!bytes) {
    out.warning = name + ": " + files::last_error() + std::string(kDefaults);
    return out;
  }
  // The read stops one byte past the limit, so bytes->size() cannot tell the real size; the file
  // system is asked for it, for the message only.
  if (bytes->size() > kMaxSettingsBytes) {
    const auto size = std::filesystem::file_size(file, ec);
    out.warning =
        name + ": " +
        too_large(ec ? "more than " + std::to_string(kMaxSettingsBytes) : std::to_string(size)) +
        std::string(kDefaults);
    return out;
  }
  Settings s;
  const SettingsRead r = read_settings(*bytes, s);
  if (r.taken) settings() = std::move(s);
  // A note on accepted text concerns single keys while the rest took effect, so the defaults are
  // mentioned only after a refusal.
  if (!r.note.empty()) out.warning = name + ": " + r.note + (r.taken ? "" : std::string(kDefaults));
  return out;
}

}  // namespace ok
