/*
 * Reads JSON content strictly, so that a mistake in a file surfaces as an error naming the file
 * and the field. read_json_file limits the size and parses the text, with DuplicateKeys watching
 * the parse events. JsonField then walks the finished tree: each step down yields a new field with
 * a longer path, and the as_ methods check the type before converting. Fields point into one
 * shared tree and pass its owning pointer along, so a child can outlive the field it came from.
 */
#include "content/json_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace gb {

namespace {

// Follows the parse to refuse a key given twice in one object: the library would keep the
// last value silently, and a first value of the wrong type would never be checked.
class DuplicateKeys {
 public:
  explicit DuplicateKeys(std::string file) : file_(std::move(file)) {}

  // The parser calls this for each event, and open_ mirrors the nesting at that moment. Returning
  // true keeps the value; false would drop it from the result.
  bool operator()(int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        open_.push_back({event == Event::object_start, {}, {}, 0});
        break;
      case Event::key:
        key(parsed.get<std::string>());
        break;
      case Event::object_end:
      case Event::array_end:
        // Pop first: the container that just closed is itself an element of its parent, so it is
        // the parent's index that must advance.
        open_.pop_back();
        ended_value();
        break;
      case Event::value:
        ended_value();
        break;
    }
    return true;
  }

 private:
  struct Open {
    bool object;
    std::set<std::string> keys;
    std::string key;  // of the member being read
    std::size_t index;
  };

  void key(const std::string& k) {
    Open& top = open_.back();
    // Each open object has its own set, so the same key may appear in sibling or nested objects.
    if (!top.keys.insert(k).second)
      throw ContentError(file_ + ": " + path(k) + ": the key is given twice");
    top.key = k;
  }

  void ended_value() {
    // Only arrays count; in an object the next key event replaces the name instead. The top-level
    // value ends with open_ empty.
    if (!open_.empty() && !open_.back().object) ++open_.back().index;
  }

  // The path of the member `k` of the innermost object, as fields are named elsewhere.
  std::string path(const std::string& k) const {
    // For {"a": [{"b": 1}, {"b": 1, "b": 2}]} the second b is refused with open_ holding the outer
    // object (key a), the array (index 1) and the inner object. The loop skips the innermost entry
    // and builds a[1], and k completes it to a[1].b.
    std::string out;
    for (std::size_t i = 0; i + 1 < open_.size(); ++i) {
      const Open& o = open_[i];
      if (o.object)
        out += (out.empty() ? "" : ".") + o.key;
      else
        out += "[" + std::to_string(o.index) + "]";
    }
    return out.empty() ? k : out + "." + k;
  }

  std::string file_;
  std::vector<Open> open_;
};

}  // namespace

nlohmann::json read_json_file(const std::filesystem::path& file) {
  std::error_code error;
  // With an error code passed in, a missing file does not throw here; it answers false and is
  // reported when the open fails.
  if (std::filesystem::is_directory(file, error))
    throw ContentError(file.string() + ": is a directory, not a content file");
  // Content is small: a huge file is a mistake, refused before it fills memory. A file of no
  // size (a device, a pipe) is read up to the limit.
  constexpr std::uintmax_t kMaxContentBytes = 16 * 1024 * 1024;
  const std::string too_large = file.string() + ": is larger than 16 MiB, too large for content";
  if (const std::uintmax_t size = std::filesystem::file_size(file, error);
      !error && size > kMaxContentBytes)
    throw ContentError(too_large);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file.string() + ": cannot be read: " + std::strerror(errno));
  std::string text;
  char buffer[65536];
  // The last read usually comes up short and fails the stream, yet still delivers bytes, hence the
  // gcount test. A file of 70000 bytes gives 65536, then 4464, then 0, which ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    const auto n = static_cast<std::size_t>(in.gcount());
    if (text.size() + n > kMaxContentBytes) throw ContentError(too_large);
    text.append(buffer, n);
  }
  if (in.bad()) throw ContentError(file.string() + ": cannot be read");
  try {
    // The whole file is one value: text after it is an error too.
    return nlohmann::json::parse(text, DuplicateKeys(file.string()));
  } catch (const nlohmann::json::exception& e) {
    throw ContentError(file.string() + ": not valid JSON: " + e.what());
  }
}

JsonField JsonField::parse_file(const std::filesystem::path& file) {
  auto root = std::make_shared<const nlohmann::json>(read_json_file(file));
  // Taken before the call because argument order is unspecified: root could already be moved from
  // when get() ran.
  const nlohmann::json* value = root.get();
  return JsonField(std::move(root), value, file.string(), "");
}

// Always throws, and the callers depend on it: they use the value right after their check without
// returning.
void JsonField::fail(const std::string& expected) const {
  throw ContentError(file_ + ": " + (path_.empty() ? "(top level)" : path_) + ": expected " +
                     expected);
}

JsonField JsonField::operator[](const std::string& key) const {
  const std::string sub = path_.empty() ? key : path_ + "." + key;
  if (!value_->is_object()) fail("an object with the field \"" + key + "\"");
  auto it = value_->find(key);
  // The temporary field carries the missing member's path, so the error names that member rather
  // than its parent.
  if (it == value_->end())
    JsonField(root_, value_, file_, sub).fail("a value, but the field is missing");
  return JsonField(root_, &*it, file_, sub);
}

JsonField JsonField::operator[](std::size_t index) const {
  const std::string sub = path_ + "[" + std::to_string(index) + "]";
  if (!value_->is_array() || index >= value_->size())
    JsonField(root_, value_, file_, sub).fail("an array element, but the index is out of range");
  return JsonField(root_, &(*value_)[index], file_, sub);
}

bool JsonField::has(const std::string& key) const {
  return value_->is_object() && value_->contains(key);
}

std::string JsonField::as_string() const {
  if (!value_->is_string()) fail("a text");
  return value_->get<std::string>();
}

int JsonField::as_int() const {
  return as_int(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

// Both bounds are inclusive, and 3.0 is refused because the library stores it as a float. The
// unsigned test must precede the signed read: 18446744073709551615 would otherwise become -1 and
// could pass the range.
int JsonField::as_int(int min, int max) const {
  const std::string range = "an integer from " + std::to_string(min) + " to " + std::to_string(max);
  if (!value_->is_number_integer()) fail("an integer");
  // Above the signed range the library keeps it unsigned; it is out of any int range.
  if (value_->is_number_unsigned() &&
      value_->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
    fail(range);
  const auto v = value_->get<std::int64_t>();
  if (v < min || v > max) fail(range);
  return static_cast<int>(v);
}

float JsonField::as_float() const {
  if (!value_->is_number()) fail("a number");
  const double v = value_->get<double>();
  // A value such as 1e39 fits a double but not a float, and converting it would be undefined.
  // Written as a negated comparison, the test would refuse NaN too.
  if (!(std::fabs(v) <= std::numeric_limits<float>::max())) fail("a number within float range");
  return static_cast<float>(v);
}

bool JsonField::as_bool() const {
  if (!value_->is_boolean()) fail("true or false");
  return value_->get<bool>();
}

Vec3 JsonField::as_vec3() const {
  if (!value_->is_array() || value_->size() != 3) fail("a position [x, y, z]");
  // An element that is no number is reported under the path of the whole position; one too large
  // for a float is reported by as_float under its own index.
  for (const auto& v : *value_)
    if (!v.is_number()) fail("a position [x, y, z] of numbers");
  return {(*this)[0].as_float(), (*this)[1].as_float(), (*this)[2].as_float()};
}

std::vector<JsonField> JsonField::as_array() const {
  if (!value_->is_array()) fail("an array");
  std::vector<JsonField> out;
  for (std::size_t i = 0; i < value_->size(); ++i)
    out.push_back(JsonField(root_, &(*value_)[i], file_, path_ + "[" + std::to_string(i) + "]"));
  return out;
}

std::vector<std::string> JsonField::as_string_array() const {
  std::vector<std::string> out;
  for (const JsonField& f : as_array()) out.push_back(f.as_string());
  return out;
}

// The fallback covers only an absent key, or a field that is not an object. A key that is present
// with the wrong type, null included, still fails.
std::string JsonField::get_string(const std::string& key, std::string fallback) const {
  return has(key) ? (*this)[key].as_string() : fallback;
}
int JsonField::get_int(const std::string& key, int fallback) const {
  return has(key) ? (*this)[key].as_int() : fallback;
}
float JsonField::get_float(const std::string& key, float fallback) const {
  return has(key) ? (*this)[key].as_float() : fallback;
}
bool JsonField::get_bool(const std::string& key, bool fallback) const {
  return has(key) ? (*this)[key].as_bool() : fallback;
}
Vec3 JsonField::get_vec3(const std::string& key, Vec3 fallback) const {
  return has(key) ? (*this)[key].as_vec3() : fallback;
}

std::filesystem::path content_dir() {
  // An empty variable counts as unset; an empty path would make the file names resolve against the
  // working directory.
  if (const char* dir = std::getenv("GEARBOTS_CONTENT"); dir != nullptr && *dir != '\0') return dir;
  return GEARBOTS_CONTENT_DIR;
}

}  // namespace gb
