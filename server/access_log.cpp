/*
 * Turns each request or server event into one JSON object on its own line. request() and event()
 * build the object in a fixed key order and pass the text through dump() to write_line(), which
 * holds the mutex while writing, so lines from different threads do not mix.
 */
#include "server/access_log.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "server/server_clock.h"

namespace ok {

namespace {

constexpr std::size_t kMaxPathInLog = 256;

std::string dump(const nlohmann::ordered_json& j) {
  // Paths come from clients: bytes that are not UTF-8 are replaced, not thrown on.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

void AccessLog::request(const AccessRecord& r) {
  nlohmann::ordered_json j;
  j["time"] = utc_iso(std::chrono::system_clock::now());
  j["addr"] = r.addr;
  j["method"] = r.method.substr(0, 16);
  j["path"] = r.path.substr(0, kMaxPathInLog);
  j["status"] = r.status;
  // Keeps three decimals: 1.23456 is logged as 1.235.
  j["ms"] = std::round(r.ms * 1000.0) / 1000.0;
  write_line(dump(j));
}

void AccessLog::event(std::string_view level, std::string_view message) {
  nlohmann::ordered_json j;
  j["time"] = utc_iso(std::chrono::system_clock::now());
  j["level"] = level;
  j["msg"] = message;
  write_line(dump(j));
}

void AccessLog::write_line(const std::string& line) {
  // A null stream turns logging off.
  if (!out_) return;
  std::lock_guard lock(mu_);
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

}  // namespace ok
