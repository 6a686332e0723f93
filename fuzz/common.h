// Shared set-up of the save-file fuzz targets: one private save directory per
// process, emptied before every input and checked after it, so that a loader
// that wrote a stray file (or left a temp file behind) stops the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace ok::fuzz {

/// Makes a fresh save directory under $TMPDIR for this target.
void init(const char* target);
/// Removes every file of the save directory and resets the record.
void begin_input();
/// Writes a file of the save directory directly (not through the game code).
void put(std::string_view name, std::span<const std::uint8_t> bytes);
/// Aborts when the save directory holds anything but the game's own files,
/// or the record has a saved field out of range.
void end_input();

/// Cuts an input into parts: each part is a 2-byte little-endian length
/// followed by that many bytes (cut short at the end of the input).
class Parts {
 public:
  Parts(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte();
  std::span<const std::uint8_t> part();
  std::span<const std::uint8_t> rest();

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace ok::fuzz
