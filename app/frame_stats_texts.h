// Labels of the frame-time overlay in both languages.
#pragma once

#include <array>

#include "platform/text.h"

namespace ok {

/// In the overlay's order: frame time, logic time, draw time, skipped frames.
inline constexpr std::array<Text, 4> kFrameStatsLabels{{
    {"FRAME", "프레임"},
    {"LOGIC", "로직"},
    {"DRAW", "그리기"},
    {"SKIPPED", "건너뛴 프레임"},
}};

}  // namespace ok
