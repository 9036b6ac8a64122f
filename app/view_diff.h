#pragma once
// The changes between two snapshots of the browser view, as the JSON members an update carries.
#include <string>

#include "app/view_snapshot.h"

namespace gb {

struct SectionsDiff {
  std::string set;      // JSON object: every section that is new or changed, with its value
  std::string removed;  // JSON array: the keys of the sections that went
  bool empty() const { return set == "{}" && removed == "[]"; }
};

SectionsDiff diff_sections(const ViewSections& before, const ViewSections& after);

// A JSON object of every section, as a tab that has nothing yet needs it.
std::string all_sections(const ViewSections& sections);

}  // namespace gb
