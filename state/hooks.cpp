/*
 * Keeps one set of callbacks for the current Context. Setting one replaces the previous callable,
 * and each call looks it up again and is skipped while it is empty.
 */
#include "state/hooks.h"

#include <utility>

#include "platform/context.h"

namespace ok {

namespace {
struct SaveHooks {
  SaveFailureReporter reporter;
  UserPropertyHook property;
  OptionsApplier applier;
};
SaveHooks& hooks() {
  return Context::current().get<SaveHooks>();
}
}  // namespace

void set_save_failure_reporter(SaveFailureReporter reporter) {
  hooks().reporter = std::move(reporter);
}
void set_user_property_hook(UserPropertyHook hook) {
  hooks().property = std::move(hook);
}
void set_options_applier(OptionsApplier applier) {
  hooks().applier = std::move(applier);
}

void set_user_property(std::string_view name, std::string_view value) {
  if (hooks().property) hooks().property(name, value);
}

namespace hooks_detail {
void report_save_failure(std::string_view text) {
  if (hooks().reporter) hooks().reporter(text);
}
// option_save calls this after its commit whatever the outcome, so changed options take effect
// even if the disk write failed.
void apply_options(const GameState& g) {
  if (hooks().applier) hooks().applier(g);
}
}  // namespace hooks_detail

}  // namespace ok
