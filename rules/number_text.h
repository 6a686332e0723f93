// Numbers as the screens write them: digits grouped in threes with commas.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ok {

/// "1234567" -> "1,234,567"; a leading "-" stays in front of the groups.
std::string commadraw(std::string_view digits);
std::string commadraw(std::uint64_t value);

}  // namespace ok
