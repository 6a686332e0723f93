// Shared set-up of the save-file fuzz targets: one private save directory per
// process, emptied before every input and checked after it, so that a loader
// that wrote a stray file (or left a temp file behind) stops the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "parts.h"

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

}  // namespace ok::fuzz
