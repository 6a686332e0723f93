#include "state/hooks.h"

#include <utility>

namespace ok {

namespace {
SaveFailureReporter g_reporter;
UserPropertyHook g_property;
OptionsApplier g_applier;
}  // namespace

void set_save_failure_reporter(SaveFailureReporter reporter) {
  g_reporter = std::move(reporter);
}
void set_user_property_hook(UserPropertyHook hook) {
  g_property = std::move(hook);
}
void set_options_applier(OptionsApplier applier) {
  g_applier = std::move(applier);
}

void set_user_property(std::string_view name, std::string_view value) {
  if (g_property) g_property(name, value);
}

namespace hooks_detail {
void report_save_failure(std::string_view text) {
  if (g_reporter) g_reporter(text);
}
void apply_options(const GameState& g) {
  if (g_applier) g_applier(g);
}
}  // namespace hooks_detail

}  // namespace ok
