// The game context: everything that lives for one run (the engine, the game
// state, settings, services, hook tables, files) is reached through one
// object instead of process-wide singletons. The app makes one per run and
// each test makes a fresh one; several may exist in one process, and the one
// made last (and still alive) is the current one that engine(), gs() and the
// other accessors read. A fresh context may also carry on an existing engine
// (a new run in a test whose engine keeps going).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace ok {

class Engine;

class Context {
 public:
  /// Becomes the current context; the one current before comes back when
  /// this one ends. Contexts end in the reverse order of their making.
  Context();
  /// A fresh context that `carried` moves into from its own; the engine goes
  /// back there when this context ends.
  explicit Context(Engine& carried);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  /// The current context. Code that runs before any context was made (a
  /// test of a single function, static set-up) gets the process's fallback
  /// one, made on first use.
  static Context& current();

  /// This context's T, made with T() on first use and destroyed with the
  /// context (in the reverse order of first use).
  template <class T>
  T& get() {
    const std::size_t id = slot_id<T>();
    if (id >= slots_.size()) slots_.resize(id + 1);
    Slot& s = slots_[id];
    if (!s.object) {
      s.object = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
      order_.push_back(id);
    }
    return *static_cast<T*>(s.object.get());
  }

  /// The engine of this context, or nullptr. An Engine registers itself
  /// with the context current when it is made.
  Engine* engine() const { return engine_; }
  void set_engine(Engine* e) { engine_ = e; }

 private:
  struct Slot {
    std::shared_ptr<void> object;
  };
  static std::size_t next_slot_id();
  template <class T>
  static std::size_t slot_id() {
    static const std::size_t id = next_slot_id();
    return id;
  }

  Context* previous_ = nullptr;
  Engine* engine_ = nullptr;
  Engine* carried_ = nullptr;        ///< an engine carried on from another context
  Context* carried_from_ = nullptr;  ///< where it goes back to
  std::vector<Slot> slots_;
  std::vector<std::size_t> order_;
};

}  // namespace ok
