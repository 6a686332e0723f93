#include "platform/context.h"

#include <atomic>

#include "platform/engine.h"

namespace ok {
namespace {
// The one pointer the rest is reached from; the app and each test set it by
// making a context.
Context* g_current = nullptr;
}  // namespace

Context::Context() : previous_(g_current) {
  g_current = this;
}

Context::Context(Engine& carried) : Context() {
  carried_ = &carried;
  carried_from_ = carried.context_;
  carried_from_->engine_ = nullptr;
  carried.context_ = this;
  engine_ = &carried;
}

Context::~Context() {
  // Slots end while this context is still current, newest first, so that a
  // destructor reaching another slot finds this run's object.
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) slots_[*it].object.reset();
  if (engine_ && engine_ == carried_) {
    carried_from_->engine_ = engine_;
    engine_->context_ = carried_from_;
  }
  if (g_current == this) g_current = previous_;
}

Context& Context::current() {
  // Never destroyed, so that code running at exit still finds a context.
  if (!g_current) new Context();
  return *g_current;
}

std::size_t Context::next_slot_id() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

}  // namespace ok
