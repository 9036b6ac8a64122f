#include "platform/sequence.h"

namespace gb {

void SequenceScheduler::start(Sequence sequence, const SequenceOwner& owner) {
  Sequence::Handle h = sequence.release();
  if (!h) return;
  h.promise().owner = owner;
  h.promise().scheduler = this;
  h.promise().root = h;
  h.resume();
  if (h.done()) h.destroy();
}

void SequenceScheduler::run(const Entry& e) {
  const auto& p = e.resume.promise();
  // Read before resuming: a finished child step is destroyed by the step that awaited it.
  const std::coroutine_handle<> root = p.root;
  // While no owner has gone since the last end_orphaned(), every waiting owner is alive.
  if (owners_lost_ && !sequence_owner_alive(p.owner)) {
    root.destroy();
    return;
  }
  e.resume.resume();
  if (root.done()) root.destroy();
}

void SequenceScheduler::resume_waits_run_out() {
  const double now = *now_ + kDueMargin;
  due_.clear();
  std::size_t kept = 0;
  double earliest = kNeverDue;
  for (std::size_t i = 0; i < waiting_.size(); ++i) {
    // Owners are checked when an entry comes due (run) or is orphaned (end_orphaned), so
    // this pass reads nothing but the entries themselves.
    const Entry& e = waiting_[i];
    if (e.due <= now) {
      due_.push_back(e);
    } else {
      waiting_[kept++] = e;
      if (e.due < earliest) earliest = e.due;
    }
  }
  waiting_.resize(kept);
  // Sequences that wait again below lower it again as they are queued.
  earliest_due_ = earliest;
  // Sequences that wait again while these run are appended after the kept ones.
  for (const Entry& e : due_) run(e);
  due_.clear();
}

void SequenceScheduler::resume_end_of_frame_waits() {
  end_of_frame_due_.swap(end_of_frame_);
  for (const Entry& e : end_of_frame_due_) run(e);
  end_of_frame_due_.clear();
}

void SequenceScheduler::end_orphaned() {
  if (!owners_lost_) return;
  owners_lost_ = false;
  for (auto* list : {&waiting_, &end_of_frame_}) {
    std::erase_if(*list, [](const Entry& e) {
      if (sequence_owner_alive(e.resume.promise().owner)) return false;
      end(e);
      return true;
    });
  }
}

void SequenceScheduler::clear() {
  for (auto* list : {&waiting_, &due_, &end_of_frame_, &end_of_frame_due_}) {
    for (const Entry& e : *list) end(e);
    list->clear();
  }
  earliest_due_ = kNeverDue;
}

}  // namespace gb
