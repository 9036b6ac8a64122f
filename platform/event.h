#pragma once
// A multicast event: listeners subscribe with a callback and keep the token to leave again.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace gb {

template <class... Args>
class Event {
 public:
  using Token = std::uint64_t;

  Token subscribe(std::function<void(Args...)> fn) {
    listeners_.emplace_back(++last_token_, std::move(fn));
    return last_token_;
  }

  void unsubscribe(Token token) {
    std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
  }

  // Listeners added or removed while raising take effect from the next raise.
  void raise(Args... args) const {
    const auto snapshot = listeners_;
    for (const auto& l : snapshot) l.second(args...);
  }

  std::size_t size() const { return listeners_.size(); }

 private:
  Token last_token_ = 0;
  std::vector<std::pair<Token, std::function<void(Args...)>>> listeners_;
};

}  // namespace gb
