/*
 * Judges a path by looking at the file system only; nothing is opened or created.
 */
#include "app/output_paths.h"

#include <system_error>

namespace gb {

bool output_path_usable(const std::filesystem::path& path, std::string_view option,
                        std::ostream& err) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    err << "gearbots: " << option << ' ' << path.string() << " is a folder, not a file\n";
    return false;
  }
  const std::filesystem::path folder = path.parent_path();
  // A bare name such as `out.xml` has an empty parent path, meaning the current folder, so there
  // is no folder to look up.
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    err << "gearbots: " << option << ' ' << path.string() << ": there is no folder "
        << folder.string() << '\n';
    return false;
  }
  return true;
}

}  // namespace gb
