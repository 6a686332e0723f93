/*
 * Reduces a client address to a text key. parse() turns the text into bytes and marks it as IPv4,
 * IPv6 or neither; client_block() and client_host() differ only for IPv4, where one drops the last
 * byte and the other keeps it.
 */
#include "server/client_block.h"

#include <arpa/inet.h>

#include <cstdio>

namespace ok {

namespace {

struct Parsed {
  bool v4 = false, v6 = false;
  unsigned char b[16]{};
};

Parsed parse(std::string_view addr) {
  Parsed p;
  // inet_pton needs a terminated string, which a string_view does not promise.
  const std::string s(addr);
  if (inet_pton(AF_INET, s.c_str(), p.b) == 1) {
    p.v4 = true;
  } else if (inet_pton(AF_INET6, s.c_str(), p.b) == 1) {
    static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    bool mapped = true;
    for (int i = 0; i < 12; ++i) mapped = mapped && p.b[i] == kMapped[i];
    if (mapped) {
      // The IPv4 address sits in the last four bytes; moved to the front, it gives the same key as
      // its plain IPv4 form.
      for (int i = 0; i < 4; ++i) p.b[i] = p.b[12 + i];
      p.v4 = true;
    } else {
      p.v6 = true;
    }
  }
  return p;
}

std::string v4_text(const unsigned char* b, bool whole) {
  char out[32];
  if (whole) {
    std::snprintf(out, sizeof out, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  } else {
    std::snprintf(out, sizeof out, "%u.%u.%u.0/24", b[0], b[1], b[2]);
  }
  return out;
}

std::string v6_prefix(const unsigned char* b) {
  char out[48];
  // Two digits per byte keep leading zeros, so one /64 has one spelling.
  std::snprintf(out, sizeof out, "%02x%02x:%02x%02x:%02x%02x:%02x%02x::/64", b[0], b[1], b[2], b[3],
                b[4], b[5], b[6], b[7]);
  return out;
}

}  // namespace

std::string client_block(std::string_view addr) {
  const Parsed p = parse(addr);
  if (p.v4) return v4_text(p.b, false);
  if (p.v6) return v6_prefix(p.b);
  return std::string(addr);
}

std::string client_host(std::string_view addr) {
  const Parsed p = parse(addr);
  if (p.v4) return v4_text(p.b, true);
  if (p.v6) return v6_prefix(p.b);
  return std::string(addr);
}

}  // namespace ok
