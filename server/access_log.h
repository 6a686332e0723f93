// One JSON line per request on a stream (stderr in production): never a query, code or token.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace ok {

struct AccessRecord {
  std::string_view addr;
  std::string_view method;
  std::string_view path;  ///< path only: queries carry coupon codes
  int status = 0;
  double ms = 0;
};

class AccessLog {
 public:
  explicit AccessLog(std::FILE* out) : out_(out) {}
  void request(const AccessRecord& r);
  /// A server-side event (start, stop, store failure) in the same JSON-lines form.
  void event(std::string_view level, std::string_view message);

 private:
  void write_line(const std::string& line);
  std::FILE* out_;
  std::mutex mu_;
};

}  // namespace ok
