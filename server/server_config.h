// Server settings: defaults, the key=value configuration file, and the check before serving.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ok {

struct ServerConfig {
  std::string listen = "127.0.0.1";  ///< address to bind; loopback unless told otherwise
  long long port = 8470;             ///< 0 picks a free port
  std::string db = "orbitkick-server.db";
  std::string tz = "UTC";              ///< IANA zone of the time endpoint and of coupon expiry
  long long threads = 8;               ///< worker threads for the requests that use the store
  long long io_threads = 1;            ///< event threads reading and writing every connection
  long long keep_alive_max = 100;      ///< requests per connection before the server closes it
  long long idle_timeout = 5;          ///< seconds a connection may wait before a request
  long long read_timeout = 5;          ///< seconds from a request's first byte to its last header
  long long body_timeout = 30;         ///< seconds for a whole request body
  long long write_timeout = 5;         ///< seconds
  long long max_body = 512 * 1024;     ///< bytes of a request body
  long long max_uri = 2048;            ///< bytes of a request target, query included
  long long max_header_bytes = 16384;  ///< bytes of the request line and headers together
  long long max_headers = 100;         ///< header lines of one request
  long long max_connections = 10000;   ///< connections open at once
  long long max_connections_per_address = 64;  ///< per IPv4 address or IPv6 /64
  long long coupon_fail_limit = 20;    ///< failed coupon checks allowed per address and window
  long long coupon_fail_window = 600;  ///< seconds
};

/// Sets one key; returns an error text for an unknown key or a bad value.
std::optional<std::string> set_config_value(ServerConfig& cfg, std::string_view key,
                                            std::string_view value);

/// Reads "key = value" lines; blank lines, lines starting with '#' or ';' and "[section]"
/// headers are skipped. Returns an error text naming the line on failure.
std::optional<std::string> apply_config_text(ServerConfig& cfg, std::string_view text);

std::optional<std::string> load_config_file(ServerConfig& cfg, const std::string& path);

/// Checks the settings that only make sense together (zone exists, port range...).
std::optional<std::string> validate_config(const ServerConfig& cfg);

}  // namespace ok
