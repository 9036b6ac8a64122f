#pragma once
// Indexing a list with a number that comes from stored data or content: an index outside the
// list gives nullptr instead of undefined behaviour.
#include <cstddef>
#include <vector>

namespace gb {

template <class T>
T* list_entry(std::vector<T>& list, long long index) {
  return index >= 0 && static_cast<unsigned long long>(index) < list.size()
             ? &list[static_cast<std::size_t>(index)]
             : nullptr;
}

template <class T>
const T* list_entry(const std::vector<T>& list, long long index) {
  return index >= 0 && static_cast<unsigned long long>(index) < list.size()
             ? &list[static_cast<std::size_t>(index)]
             : nullptr;
}

}  // namespace gb
