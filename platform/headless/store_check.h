#pragma once
// The checks a store file passes before anything may write to it. Opening a file through
// SQLite as usual can change it: a rollback journal beside it is read into it, and a write-ahead
// journal is copied in when the connection closes. So these look at the files only in ways that
// change nothing: plain reads, and a connection that opens the file and its journal for reading
// only and keeps the journal's index in its own memory. Neither needs a temporary folder.
#include <filesystem>
#include <string>

namespace gb {

// Throws StoreError "Store file 'PATH' WHY".
[[noreturn]] void refuse_store(const std::filesystem::path& path, const std::string& why);

// A refusal of a file that is not ours, with the way to start afresh.
[[noreturn]] void refuse_foreign(const std::filesystem::path& path, const std::string& why);

// `path` with the suffix SQLite gives one of the files it keeps beside it ("-wal", "-shm",
// "-journal").
std::filesystem::path companion_of(const std::filesystem::path& path, const char* suffix);

// Refuses a store that has beside it anything a gearbots store does not keep there: a rollback
// journal of any kind (ours never leaves one, and SQLite would read it into the store), or a
// journal or shared-memory file that is not a plain file of its own (a folder, a link, a pipe,
// a second name of another file). Nothing is touched.
void check_companions(const std::filesystem::path& path);

// Refuses an existing SQLite file that is not a sound gearbots store as the store's own
// connection would see it, its journal included. The files stay byte for byte.
void check_contents(const std::filesystem::path& path);

}  // namespace gb
