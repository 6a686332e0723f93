// The analytics wrapper the screens call: one event with a text or a number
// as its value.
#pragma once

#include <string_view>

namespace ok {

/// Parameter names the value is sent under.
inline constexpr std::string_view kAnalyticsTextKey = "text";
inline constexpr std::string_view kAnalyticsNumberKey = "number";

/// Sends one text-valued event; returns 1.
int analytics_event(std::string_view name, std::string_view text);
/// Sends one number-valued event; returns 1.
int analytics_event(std::string_view name, double number);
/// Whole numbers (stat levels, 0 or 1) are number-valued events too.
inline int analytics_event(std::string_view name, int number) {
  return analytics_event(name, static_cast<double>(number));
}
/// A text literal is a text, not a pointer turned into a number.
inline int analytics_event(std::string_view name, const char* text) {
  return analytics_event(name, std::string_view(text));
}

}  // namespace ok
