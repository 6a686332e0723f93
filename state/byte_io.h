// Little-endian byte building and bounds-checked reading for the save file
// layouts. A reader never looks past the end it was given.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ok {

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void u8(std::uint8_t v) { out_.push_back(v); }
  void u16(std::uint16_t v) {
    out_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
  }
  void f64(double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF));
  }
  /// The text's bytes up to its first zero byte, then one zero byte.
  void text(std::string_view s) {
    const std::size_t n = s.find('\0');
    if (n != std::string_view::npos) s = s.substr(0, n);
    out_.insert(out_.end(), s.begin(), s.end());
    out_.push_back(0);
  }
  /// Zero bytes up to the next multiple of `n` counted from `base`.
  void align(std::size_t n, std::size_t base = 0) {
    while ((out_.size() - base) % n != 0) out_.push_back(0);
  }
  std::size_t size() const { return out_.size(); }

 private:
  std::vector<std::uint8_t>& out_;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t pos() const { return pos_; }
  std::size_t size() const { return bytes_.size(); }
  bool at_end() const { return pos_ >= bytes_.size(); }
  /// True when `n` more bytes can be read.
  bool fits(std::size_t n) const { return pos_ <= bytes_.size() && bytes_.size() - pos_ >= n; }
  void seek(std::size_t p) { pos_ = p < bytes_.size() ? p : bytes_.size(); }
  void skip(std::size_t n) { seek(pos_ + n); }
  void back(std::size_t n) { pos_ = n < pos_ ? pos_ - n : 0; }
  void align(std::size_t n) { seek((pos_ + n - 1) / n * n); }

  bool u8(std::uint8_t& v) {
    if (!fits(1)) return false;
    v = bytes_[pos_++];
    return true;
  }
  bool u16(std::uint16_t& v) {
    if (!fits(2)) return false;
    v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool u32(std::uint32_t& v) {
    if (!fits(4)) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += 4;
    return true;
  }
  bool f64(double& v) {
    if (!fits(8)) return false;
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= std::uint64_t{bytes_[pos_ + i]} << (8 * i);
    v = std::bit_cast<double>(bits);
    pos_ += 8;
    return true;
  }
  /// A text field: bytes up to a zero byte, which is consumed. False when the
  /// data ends before a zero byte (the position is then at the end).
  bool text(std::string& s) {
    if (at_end()) return false;
    const std::size_t start = pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] != 0) ++pos_;
    s.assign(reinterpret_cast<const char*>(bytes_.data() + start), pos_ - start);
    if (pos_ >= bytes_.size()) return false;
    ++pos_;
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace ok
