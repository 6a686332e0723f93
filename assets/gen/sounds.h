// The individual tracks and effects as sample buffers (mono, kRate).
#pragma once

#include <vector>

namespace ok::gen {

std::vector<float> menu_theme();
std::vector<float> match_theme();
std::vector<float> boss_theme();

std::vector<float> fx_shot();
std::vector<float> fx_net();
std::vector<float> fx_post();
std::vector<float> fx_coin();

}  // namespace ok::gen
