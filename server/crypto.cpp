/*
 * Wraps OpenSSL's random generator and SHA-256, turning a failed call into an exception so that no
 * caller goes on with unfilled bytes. Both text makers draw through random_bytes.
 */
#include "server/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace ok {

void random_bytes(unsigned char* out, std::size_t n) {
  while (n > 0) {
    // RAND_bytes takes an int length, so a large request is cut into pieces of at most 1 MiB:
    // 2,500,000 bytes go as 1,048,576 twice and then 402,848.
    const int chunk = n > 1 << 20 ? 1 << 20 : static_cast<int>(n);
    if (RAND_bytes(out, chunk) != 1) throw std::runtime_error("random number generator failed");
    out += chunk;
    n -= static_cast<std::size_t>(chunk);
  }
}

std::string random_text(std::size_t len, std::string_view alphabet) {
  if (alphabet.empty() || alphabet.size() > 256) throw std::invalid_argument("bad alphabet");
  // Only bytes below the largest multiple of the alphabet size are used, so every
  // character is equally likely.
  const unsigned limit = 256u - (256u % alphabet.size());
  std::string out;
  out.reserve(len);
  unsigned char buf[64];
  while (out.size() < len) {
    random_bytes(buf, sizeof buf);
    for (unsigned char b : buf) {
      // With 36 characters limit is 252: bytes 252 to 255 are skipped, and 251 gives index 35, the
      // last one.
      if (b >= limit) continue;
      out.push_back(alphabet[b % alphabet.size()]);
      if (out.size() == len) break;
    }
  }
  return out;
}

std::string random_hex(std::size_t n) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::vector<unsigned char> bytes(n);
  random_bytes(bytes.data(), n);
  std::string out;
  out.reserve(2 * n);
  for (unsigned char b : bytes) {
    // High half first: byte 175 (0xAF) becomes "af".
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

Sha256 sha256(std::string_view data) {
  Sha256 out{};
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), out.data(), &len, EVP_sha256(), nullptr) != 1 ||
      len != out.size()) {
    throw std::runtime_error("SHA-256 failed");
  }
  return out;
}

bool equal_constant_time(const Sha256& a, const Sha256& b) {
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace ok
