#pragma once
// Files the command line writes (a store, JUnit results, a recording) are checked before
// anything runs, so a mistyped path is not found out after the work is done.
#include <filesystem>
#include <ostream>
#include <string_view>

namespace gb {

// False, with a message naming the option and the path, when `path` is a folder or its folder
// does not exist.
bool output_path_usable(const std::filesystem::path& path, std::string_view option,
                        std::ostream& err);

}  // namespace gb
