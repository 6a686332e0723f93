/*
 * Fills a ServerConfig from text and checks the result. A file is read whole, cut into lines and
 * trimmed, and each pair goes to set_config_value, which finds the key in one table holding its
 * target field and range. Errors travel back as text, each layer adding its context: path, then
 * line number, then the setting. An empty optional means success.
 */
#include "server/server_config.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "server/server_clock.h"

namespace ok {

namespace {

// One setting. Exactly one of text and number is non-null and says which kind of field to write;
// min and max are inclusive and read only for numbers.
struct Key {
  std::string_view name;
  std::string ServerConfig::*text;
  long long ServerConfig::*number;
  long long min;
  long long max;
};

constexpr Key kKeys[] = {
    {"listen", &ServerConfig::listen, nullptr, 0, 0},
    {"port", nullptr, &ServerConfig::port, 0, 65535},
    {"db", &ServerConfig::db, nullptr, 0, 0},
    {"tz", &ServerConfig::tz, nullptr, 0, 0},
    {"threads", nullptr, &ServerConfig::threads, 1, 1024},
    {"io_threads", nullptr, &ServerConfig::io_threads, 1, 64},
    {"keep_alive_max", nullptr, &ServerConfig::keep_alive_max, 1, 100000},
    {"idle_timeout", nullptr, &ServerConfig::idle_timeout, 1, 3600},
    {"read_timeout", nullptr, &ServerConfig::read_timeout, 1, 3600},
    {"body_timeout", nullptr, &ServerConfig::body_timeout, 1, 3600},
    {"write_timeout", nullptr, &ServerConfig::write_timeout, 1, 3600},
    {"max_body", nullptr, &ServerConfig::max_body, 1024, 64LL * 1024 * 1024},
    {"max_uri", nullptr, &ServerConfig::max_uri, 64, 8192},
    {"max_header_bytes", nullptr, &ServerConfig::max_header_bytes, 1024, 1024 * 1024},
    {"max_headers", nullptr, &ServerConfig::max_headers, 8, 10000},
    {"max_connections", nullptr, &ServerConfig::max_connections, 1, 1000000},
    {"max_connections_per_address", nullptr, &ServerConfig::max_connections_per_address, 1,
     1000000},
    {"coupon_fail_limit", nullptr, &ServerConfig::coupon_fail_limit, 1, 1000000000},
    {"coupon_fail_window", nullptr, &ServerConfig::coupon_fail_window, 1, 86400 * 30},
};

// Includes \r so that files with CRLF line ends read the same as those with LF.
std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::string> set_config_value(ServerConfig& cfg, std::string_view key,
                                            std::string_view value) {
  for (const Key& k : kKeys) {
    if (k.name != key) continue;
    if (k.text) {
      if (value.empty()) return "empty value for " + std::string(key);
      cfg.*k.text = std::string(value);
      return std::nullopt;
    }
    long long n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // from_chars must consume the whole value: "64k" stops at k and is refused, as is a number too
    // large for long long. The field is written only after these checks, so a refused value leaves
    // the old one in place.
    if (ec != std::errc() || end != value.data() + value.size() || n < k.min || n > k.max) {
      return "bad value for " + std::string(key) + ": expected a whole number from " +
             std::to_string(k.min) + " to " + std::to_string(k.max);
    }
    cfg.*k.number = n;
    return std::nullopt;
  }
  return "unknown setting " + std::string(key);
}

// Settings are written as the lines are read: a later duplicate key wins, and on an error the
// lines before it have already changed cfg.
std::optional<std::string> apply_config_text(ServerConfig& cfg, std::string_view text) {
  int line_no = 0;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    const std::string_view raw = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++line_no;
    const std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    // Section names are dropped, so the same key means the same setting under any heading.
    if (line.front() == '[' && line.back() == ']') continue;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) {
      return "line " + std::to_string(line_no) + ": expected key = value";
    }
    if (auto err = set_config_value(cfg, trim(line.substr(0, eq)), trim(line.substr(eq + 1)))) {
      return "line " + std::to_string(line_no) + ": " + *err;
    }
  }
  return std::nullopt;
}

std::optional<std::string> load_config_file(ServerConfig& cfg, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read configuration file " + path;
  std::ostringstream buf;
  // An empty file inserts nothing and sets failbit on buf; buf.str() is then empty and cfg keeps
  // its values.
  buf << in.rdbuf();
  if (auto err = apply_config_text(cfg, buf.str())) return path + ": " + *err;
  return std::nullopt;
}

std::optional<std::string> validate_config(const ServerConfig& cfg) {
  if (!zone_exists(cfg.tz)) return "unknown time zone " + cfg.tz;
  // Repeats the table's range because the fields are public and may be set without going through
  // set_config_value.
  if (cfg.port < 0 || cfg.port > 65535) return "port out of range";
  if (cfg.listen.empty()) return "empty listen address";
  if (cfg.db.empty()) return "empty database path";
  return std::nullopt;
}

}  // namespace ok
