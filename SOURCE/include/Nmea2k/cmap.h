// The instrument views' map: direct-indexed by a small integer key (below
// 333) and walked in insertion order. Lookups index an array; only adding
// a key allocates.
#pragma once

#include <array>

#include "types.h"

template <class K, class V>
struct _mymap_base {
  K first;
  V second;
  _mymap_base *pNext;
};

template <class K, class V>
class map {
 public:
  static constexpr U32 kSlots = 333;
  using node = _mymap_base<K, V>;

  map() = default;
  map(const map &) = delete;
  map &operator=(const map &) = delete;
  ~map() { clear(); }

  // The value of the key; an absent key is added with a null value. A key
  // out of range answers a scratch value that belongs to no entry.
  V &operator[](const K &k) {
    if (static_cast<U32>(k) >= kSlots) {
      m_outOfRange = V{};
      return m_outOfRange;
    }
    node *&slot = pArray[static_cast<U32>(k)];
    if (slot == nullptr) {
      slot = new node{k, V{}, nullptr};
      if (pHead == nullptr) {
        pHead = slot;
      } else {
        pEnd->pNext = slot;
      }
      pEnd = slot;
      ++count;
    }
    return slot->second;
  }
  node *find(const K &k) const { return static_cast<U32>(k) < kSlots ? pArray[static_cast<U32>(k)] : nullptr; }
  node *begin() { return pCurrent = pHead; }
  node *next() { return pCurrent = (pCurrent != nullptr ? pCurrent->pNext : nullptr); }
  node *end() const { return nullptr; }
  bool empty() const { return count == 0; }
  U32 size() const { return count; }
  void erase(const K &k) {
    node *n = find(k);
    if (n == nullptr) return;
    node *prev = nullptr;
    for (node *p = pHead; p != n; p = p->pNext) prev = p;
    (prev == nullptr ? pHead : prev->pNext) = n->pNext;
    if (pEnd == n) pEnd = prev;
    if (pCurrent == n) pCurrent = nullptr;
    pArray[static_cast<U32>(k)] = nullptr;
    delete n;
    --count;
  }
  void clear() {
    for (node *p = pHead; p != nullptr;) {
      node *n = p->pNext;
      delete p;
      p = n;
    }
    pArray.fill(nullptr);
    pHead = pEnd = pCurrent = nullptr;
    count = 0;
  }

 private:
  std::array<node *, kSlots> pArray{};
  node *pHead = nullptr;
  node *pEnd = nullptr;
  node *pCurrent = nullptr;
  U32 count = 0;
  V m_outOfRange{};
};
