// Shapes and limits of the game state record that other modules size their
// tables by: the number of planet kinds, difficulties and stats, and the
// widths the saved fields must stay within.
#pragma once

#include <cstdint>

#include "state/tutorial_steps.h"

namespace ok {

/// Number of planet kinds (indices 0 to 14); the planet catalogue checks its
/// size against this, and every per-planet array and the save format use it.
inline constexpr int kPlanetKinds = 15;
/// Difficulties: 0 EASY, 1 HARD.
inline constexpr int kDifficulties = 2;
/// Trained stats per planet, in catalogue order (spp, mxspp, gvp, fnsp, shtp).
inline constexpr int kStats = 5;
/// Bodies per side in a match (the handle arrays mytid / optid).
inline constexpr int kBodiesPerSide = 1;

/// Level lock range: 1 to 3 is the highest playable level, 4 all cleared.
inline constexpr int kLevelLockMin = 1;
inline constexpr int kLevelLockMax = 4;
/// Highest training level of a stat.
inline constexpr int kStatMax = 10;
/// Opponent planets of the solar system are 0 to kSolarLastPlanet (PLUTO is 10).
inline constexpr int kSolarLastPlanet = 10;

/// Top of the saved widths: money is a u32, smoney a u16, the rest u8.
inline constexpr std::int64_t kMoneyMax = 4294967295LL;
inline constexpr std::int64_t kSmoneyMax = 65535;
inline constexpr int kU8Max = 255;

/// 31 December 2016 23:59:59 as a date value (days since 30 December 1899).
inline constexpr double kNewProfileLastAccess = 42735.99998842592;

/// Longest nickname (ASCII letters and digits only).
inline constexpr int kNickMaxLen = 8;

}  // namespace ok
