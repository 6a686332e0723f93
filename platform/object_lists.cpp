/*
 * Appends a new object to each existing list whose type test it passes, and removes dead ones
 * without reordering the rest.
 */
#include "platform/object_lists.h"

#include <algorithm>

namespace ok {

void ObjectLists::add(Object& o) {
  for (auto& [type, l] : lists_)
    if (l.matches(o)) l.items.push_back(&o);
}

void ObjectLists::drop_dead() {
  for (auto& [type, l] : lists_) std::erase_if(l.items, [](Object* o) { return !o->alive(); });
}

}  // namespace ok
