#pragma once
// Reading content files with every field checked: a missing or ill-typed field stops the
// program with the file, the field's path and what was expected.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math.h"

namespace gb {

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A JSON file as content and the tools' own files are read: refused, naming the file, when it
// is a folder, larger than 16 MiB, unreadable, not one JSON value, or gives a key twice.
nlohmann::json read_json_file(const std::filesystem::path& file);

// A checked view of one JSON value, knowing its file and its path ("missions[3].enemies").
class JsonField {
 public:
  static JsonField parse_file(const std::filesystem::path& file);

  JsonField operator[](const std::string& key) const;  // a required member
  JsonField operator[](std::size_t index) const;
  bool has(const std::string& key) const;

  std::string as_string() const;
  int as_int() const;
  int as_int(int min, int max) const;  // also checks the range
  float as_float() const;
  bool as_bool() const;
  Vec3 as_vec3() const;  // [x, y, z]
  std::vector<JsonField> as_array() const;
  std::vector<std::string> as_string_array() const;

  // Optional members: the fallback when absent, checked when present.
  std::string get_string(const std::string& key, std::string fallback) const;
  int get_int(const std::string& key, int fallback) const;
  float get_float(const std::string& key, float fallback) const;
  bool get_bool(const std::string& key, bool fallback) const;
  Vec3 get_vec3(const std::string& key, Vec3 fallback) const;

  const std::string& path() const { return path_; }
  [[noreturn]] void fail(const std::string& expected) const;

 private:
  JsonField(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* value,
            std::string file, std::string path)
      : root_(std::move(root)), value_(value), file_(std::move(file)), path_(std::move(path)) {}

  std::shared_ptr<const nlohmann::json> root_;
  const nlohmann::json* value_;
  std::string file_;
  std::string path_;
};

// The folder of the shipped content; GEARBOTS_CONTENT overrides it.
std::filesystem::path content_dir();

}  // namespace gb
