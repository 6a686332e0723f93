// Which clients count as one: an IPv4 /24 or an IPv6 /64, the blocks one household or one
// provider customer can easily spread its requests over.
#pragma once

#include <string>
#include <string_view>

namespace ok {

/// "a.b.c.0/24" for IPv4 (IPv4-mapped IPv6 included), the first 64 bits and "/64" for IPv6;
/// anything that is not an address stands for itself.
std::string client_block(std::string_view addr);

/// The address itself for IPv4, its /64 for IPv6 (one IPv6 host usually owns the whole /64).
std::string client_host(std::string_view addr);

}  // namespace ok
