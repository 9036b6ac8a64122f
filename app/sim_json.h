#pragma once
// Checked reading of the simulator's own files (profiles and grids): every value is looked at
// where it is read, and a wrong one stops the run naming the file, the field and what was
// expected.
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/json_reader.h"

namespace gb {

class SimJson {
 public:
  // Throws ContentError when the file cannot be read or is not JSON.
  static SimJson parse_file(const std::filesystem::path& file);

  bool has(const std::string& key) const;
  SimJson operator[](const std::string& key) const;  // a required member
  // The members of an object, by key.
  std::vector<std::pair<std::string, SimJson>> members() const;
  std::vector<SimJson> elements() const;  // of a non-empty array

  double number(double min, double max) const;
  std::string text() const;
  bool is_number() const { return value_->is_number(); }
  bool is_boolean() const { return value_->is_boolean(); }
  bool boolean() const;
  const nlohmann::json& raw() const { return *value_; }

  // Optional members: the fallback when absent, checked when present.
  double number_or(const std::string& key, double fallback, double min, double max) const;
  std::string text_or(const std::string& key, std::string fallback) const;

  // Fails on a member not in `known`: a misspelt field would otherwise go unnoticed.
  void only(std::initializer_list<const char*> known) const;

  const std::string& path() const { return path_; }
  [[noreturn]] void fail(const std::string& expected) const;

 private:
  SimJson(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* value, std::string file,
          std::string path)
      : root_(std::move(root)), value_(value), file_(std::move(file)), path_(std::move(path)) {}
  SimJson child(const nlohmann::json* value, std::string path) const {
    return SimJson(root_, value, file_, std::move(path));
  }

  std::shared_ptr<const nlohmann::json> root_;
  const nlohmann::json* value_;
  std::string file_;
  std::string path_;
};

}  // namespace gb
