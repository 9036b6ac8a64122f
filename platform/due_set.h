#pragma once
// Which places of a hook list have work due, one bit each: a pass over the list visits the
// due places only, so a list of mostly idle components costs a word per 64 of them.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace gb {

class DueSet {
 public:
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  void clear() {
    words_.clear();
    size_ = 0;
  }
  // Adds a place at the end.
  void push_back(bool due) {
    if (size_ % kBits == 0) words_.push_back(0);
    set(size_++, due);
  }
  // A place outside the set is left alone.
  void set(std::size_t place, bool due) {
    if (place >= size_) return;
    const std::uint64_t bit = std::uint64_t{1} << (place % kBits);
    if (due) {
      words_[place / kBits] |= bit;
    } else {
      words_[place / kBits] &= ~bit;
    }
  }
  bool due(std::size_t place) const {
    return place < size_ && (words_[place / kBits] >> (place % kBits) & 1) != 0;
  }
  // The first due place at or after `from`, or kNone. Read afresh at every call, so a place
  // made due or idle while a pass runs counts once the pass gets there.
  std::size_t next(std::size_t from) const {
    if (from >= size_) return kNone;
    std::size_t word = from / kBits;
    std::uint64_t bits = words_[word] & (~std::uint64_t{0} << (from % kBits));
    while (bits == 0) {
      if (++word == words_.size()) return kNone;
      bits = words_[word];
    }
    return word * kBits + static_cast<std::size_t>(std::countr_zero(bits));
  }
  std::size_t size() const { return size_; }

 private:
  static constexpr std::size_t kBits = 64;
  std::vector<std::uint64_t> words_;
  std::size_t size_ = 0;
};

}  // namespace gb
