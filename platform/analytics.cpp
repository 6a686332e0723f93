/*
 * Forwards a named value to the analytics service under the key for its type, leaving the other
 * value slot empty or zero.
 */
#include "platform/analytics.h"

#include <string>

#include "platform/engine.h"
#include "platform/services.h"

namespace ok {

int analytics_event(std::string_view name, std::string_view text) {
  // Without an engine the event is dropped, yet the result is 1.
  if (Engine::exists())
    engine().services().analytics.event(std::string(name), std::string(kAnalyticsTextKey),
                                        std::string(text), 0);
  return 1;
}

int analytics_event(std::string_view name, double number) {
  if (Engine::exists())
    engine().services().analytics.event(std::string(name), std::string(kAnalyticsNumberKey), {},
                                        number);
  return 1;
}

}  // namespace ok
