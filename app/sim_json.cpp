/*
 * Reads a parsed JSON document through small cursors, each holding one value, the file's name and
 * a path such as "a.b[2]". Stepping into a member or an element makes a new cursor that shares
 * ownership of the whole document, so it stays valid after its parent is gone. Conversions check
 * the type first and end in fail, which throws ContentError with that path.
 */
#include "app/sim_json.h"

#include <cmath>
#include <sstream>

namespace gb {

SimJson SimJson::parse_file(const std::filesystem::path& file) {
  auto root = std::make_shared<const nlohmann::json>(read_json_file(file));
  const nlohmann::json* value = root.get();
  // Moving the shared pointer leaves the document where it is, so the pointer taken just before
  // still holds.
  return SimJson(std::move(root), value, file.string(), "");
}

void SimJson::fail(const std::string& expected) const {
  throw ContentError(file_ + ": " + (path_.empty() ? "(top level)" : path_) + ": expected " +
                     expected);
}

bool SimJson::has(const std::string& key) const {
  // False for a value that is no object, so number_or and text_or then give their fallback instead
  // of failing.
  return value_->is_object() && value_->contains(key);
}

SimJson SimJson::operator[](const std::string& key) const {
  if (!value_->is_object()) fail("an object with the field \"" + key + "\"");
  const std::string sub = path_.empty() ? key : path_ + "." + key;
  const auto it = value_->find(key);
  // The cursor made here holds the parent's value but the missing field's path; fail reads only
  // the path.
  if (it == value_->end()) child(value_, sub).fail("a value, but the field is missing");
  return child(&*it, sub);
}

std::vector<std::pair<std::string, SimJson>> SimJson::members() const {
  if (!value_->is_object()) fail("an object");
  std::vector<std::pair<std::string, SimJson>> out;
  for (auto it = value_->begin(); it != value_->end(); ++it)
    out.emplace_back(it.key(), child(&*it, path_.empty() ? it.key() : path_ + "." + it.key()));
  return out;
}

void SimJson::only(std::initializer_list<const char*> known) const {
  for (const auto& [key, value] : members()) {
    bool found = false;
    for (const char* k : known) found = found || key == k;
    if (!found) value.fail("no such field here (a misspelling?)");
  }
}

std::vector<SimJson> SimJson::elements() const {
  if (!value_->is_array() || value_->empty()) fail("a non-empty array");
  std::vector<SimJson> out;
  for (std::size_t i = 0; i < value_->size(); ++i)
    out.push_back(child(&(*value_)[i], path_ + "[" + std::to_string(i) + "]"));
  return out;
}

double SimJson::number(double min, double max) const {
  std::ostringstream range;
  range << "a number from " << min << " to " << max;
  if (!value_->is_number()) fail(range.str());
  const double v = value_->get<double>();
  // Both bounds are allowed. NaN compares false with either, so the range test alone would let it
  // through.
  if (!std::isfinite(v) || v < min || v > max) fail(range.str());
  return v;
}

std::string SimJson::text() const {
  if (!value_->is_string()) fail("a text");
  return value_->get<std::string>();
}

bool SimJson::boolean() const {
  if (!value_->is_boolean()) fail("true or false");
  return value_->get<bool>();
}

double SimJson::number_or(const std::string& key, double fallback, double min, double max) const {
  return has(key) ? (*this)[key].number(min, max) : fallback;
}

std::string SimJson::text_or(const std::string& key, std::string fallback) const {
  return has(key) ? (*this)[key].text() : std::move(fallback);
}

}  // namespace gb
