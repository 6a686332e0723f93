// Typed object lists the engine keeps as objects are created and destroyed,
// so that asking for "every ball" or "the first goal" costs no scan and no
// cast per frame. Each list holds its objects in creation order.
#pragma once

#include <cstddef>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/object.h"

namespace ok {

/// The objects of one type (and its subtypes), in creation order; dead ones
/// stay until the engine sweeps them at the end of the frame.
struct ObjectList {
  bool (*matches)(Object&) = nullptr;
  std::vector<Object*> items;
};

/// The living objects of a list as T, as they were when the range was made:
/// objects created while it is walked are left out, and objects destroyed
/// meanwhile are skipped.
template <class T>
class ObjectRange {
 public:
  class iterator {
   public:
    iterator(const std::vector<Object*>* v, std::size_t i, std::size_t end)
        : v_(v), i_(i), end_(end) {
      skip();
    }
    T* operator*() const { return static_cast<T*>((*v_)[i_]); }
    iterator& operator++() {
      ++i_;
      skip();
      return *this;
    }
    bool operator==(const iterator& o) const { return i_ == o.i_; }

   private:
    void skip() {
      while (i_ < end_ && !(*v_)[i_]->alive()) ++i_;
    }
    const std::vector<Object*>* v_;
    std::size_t i_, end_;
  };

  explicit ObjectRange(const std::vector<Object*>* v) : v_(v), end_(v ? v->size() : 0) {}
  iterator begin() const { return {v_, 0, end_}; }
  iterator end() const { return {v_, end_, end_}; }
  bool empty() const { return begin() == end(); }
  std::size_t size() const {
    std::size_t n = 0;
    for (auto it = begin(); it != end(); ++it) ++n;
    return n;
  }

 private:
  const std::vector<Object*>* v_;
  std::size_t end_;
};

/// Every list the game has asked for, keyed by the type asked about. A list
/// is built on its first use and kept up to date from then on.
class ObjectLists {
 public:
  /// The list for T, built from `objects` (creation order) on first use.
  template <class T>
  const std::vector<Object*>& of(const std::vector<std::unique_ptr<Object>>& objects) {
    auto it = lists_.find(&typeid(T));
    if (it != lists_.end()) return it->second.items;
    ObjectList& l = lists_[&typeid(T)];
    l.matches = [](Object& o) { return dynamic_cast<T*>(&o) != nullptr; };
    for (auto& o : objects)
      if (l.matches(*o)) l.items.push_back(o.get());
    return l.items;
  }
  /// A new object joins every list it belongs to.
  void add(Object& o);
  /// Drops dead objects from every list.
  void drop_dead();
  /// Forgets every list (the set of objects changed wholesale).
  void clear() { lists_.clear(); }

 private:
  // Keyed by the address of the type's info: one binary has one per type.
  std::unordered_map<const std::type_info*, ObjectList> lists_;
};

}  // namespace ok
