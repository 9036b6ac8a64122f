#include "platform/sequence.h"

namespace gb {

namespace {
// Frame times are sums of binary fractions; a wait that is due within this margin is due.
constexpr double kDueMargin = 1e-9;
}  // namespace

void SequenceScheduler::start(Sequence sequence, const SequenceOwner& owner) {
  Sequence::Handle h = sequence.release();
  if (!h) return;
  h.promise().owner = owner;
  h.promise().root = h;
  h.resume();
  if (h.done()) h.destroy();
}

void SequenceScheduler::wait_seconds(Sequence::Handle h, double seconds) {
  auto& p = h.promise();
  waiting_.push_back({h, p.root, p.owner, *now_ + seconds});
}

void SequenceScheduler::wait_end_of_frame(Sequence::Handle h) {
  auto& p = h.promise();
  end_of_frame_.push_back({h, p.root, p.owner, 0.0});
}

void SequenceScheduler::run(const Entry& e) {
  if (!sequence_owner_alive(e.owner)) {
    e.root.destroy();
    return;
  }
  e.resume.resume();
  if (e.root.done()) e.root.destroy();
}

void SequenceScheduler::resume_due() {
  const double now = *now_ + kDueMargin;
  due_.clear();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < waiting_.size(); ++i) {
    const Entry& e = waiting_[i];
    if (!sequence_owner_alive(e.owner)) {
      e.root.destroy();
    } else if (e.due <= now) {
      due_.push_back(e);
    } else {
      waiting_[kept++] = e;
    }
  }
  waiting_.resize(kept);
  // Sequences that wait again while these run are appended after the kept ones.
  for (const Entry& e : due_) run(e);
  due_.clear();
}

void SequenceScheduler::resume_end_of_frame() {
  end_of_frame_due_.swap(end_of_frame_);
  for (const Entry& e : end_of_frame_due_) run(e);
  end_of_frame_due_.clear();
}

void SequenceScheduler::end_orphaned() {
  for (auto* list : {&waiting_, &end_of_frame_}) {
    std::erase_if(*list, [](const Entry& e) {
      if (sequence_owner_alive(e.owner)) return false;
      e.root.destroy();
      return true;
    });
  }
}

void SequenceScheduler::clear() {
  for (auto* list : {&waiting_, &due_, &end_of_frame_, &end_of_frame_due_}) {
    for (const Entry& e : *list) e.root.destroy();
    list->clear();
  }
}

}  // namespace gb
