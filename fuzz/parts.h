// Cuts a fuzz input into parts: single bytes, and pieces each given as a
// 2-byte little-endian length followed by that many bytes (cut short at the
// end of the input).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ok::fuzz {

class Parts {
 public:
  Parts(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::span<const std::uint8_t> part() {
    const std::size_t lo = byte();
    const std::size_t hi = byte();
    const std::size_t n = std::min(lo | (hi << 8), size_ - pos_);
    std::span<const std::uint8_t> out(data_ + pos_, n);
    pos_ += n;
    return out;
  }
  std::span<const std::uint8_t> rest() {
    std::span<const std::uint8_t> out(data_ + pos_, size_ - pos_);
    pos_ = size_;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace ok::fuzz
