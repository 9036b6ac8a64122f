/*
 * Compares two key-ordered maps of sections and writes the difference as JSON text. Keys are
 * quoted by json_text, but values are inserted as they stand, so they must already be JSON.
 */
#include "app/view_diff.h"

namespace gb {

namespace {

void add_member(std::string& object, const std::string& key, const std::string& value) {
  // A lone opening brace has size 1, so the first member gets no comma.
  object += object.size() > 1 ? "," : "";
  object += json_text(key);
  object += ':';
  object += value;
}

}  // namespace

SectionsDiff diff_sections(const ViewSections& before, const ViewSections& after) {
  SectionsDiff diff{"{", "["};
  // Both maps are ordered by key: one merge pass finds the new, the changed and the gone.
  auto b = before.begin();
  auto a = after.begin();
  while (b != before.end() || a != after.end()) {
    // From {a, b} to {b, c}: a is removed, b is set only if its value differs, c is set.
    if (a == after.end() || (b != before.end() && b->first < a->first)) {
      diff.removed += diff.removed.size() > 1 ? "," : "";
      diff.removed += json_text(b->first);
      ++b;
    } else if (b == before.end() || a->first < b->first) {
      add_member(diff.set, a->first, a->second);
      ++a;
    } else {
      if (a->second != b->second) add_member(diff.set, a->first, a->second);
      ++a;
      ++b;
    }
  }
  diff.set += '}';
  diff.removed += ']';
  return diff;
}

std::string all_sections(const ViewSections& sections) {
  std::string out = "{";
  for (const auto& [key, value] : sections) add_member(out, key, value);
  return out + "}";
}

}  // namespace gb
