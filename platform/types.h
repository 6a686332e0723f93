// Small value types shared by the framework and the game: object handles,
// image handles and colours.
#pragma once

#include <cstdint>

namespace ok {

/// Handle of a framework object; 0 is "no object". Handles are never reused,
/// so a stale one simply finds nothing.
using ObjId = std::uint64_t;
inline constexpr ObjId kNoObj = 0;

/// Handle of an image loaded at run time (the pitch picture); 0 is none.
using ImageId = std::int32_t;
inline constexpr ImageId kNoImage = 0;

/// An RGB colour.
struct Rgb {
  std::uint8_t r = 255, g = 255, b = 255;
  friend constexpr bool operator==(Rgb, Rgb) = default;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGrey{128, 128, 128};

}  // namespace ok
