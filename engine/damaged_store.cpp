/*
 * Puts a damaged save file aside and records the outcome for its owner to read: whether the path
 * may be written again, where the old bytes are, and a message. Unreadable renames the file, while
 * PartlyBad writes a copy from the bytes already read and leaves the original in place.
 */
#include "engine/damaged_store.h"

#include <filesystem>
#include <system_error>

#include "engine/atomic_file.h"

namespace engine {

DamagedStore::DamagedStore(std::string path, std::string contents, std::string freshStart)
    : path_(std::move(path)), contents_(std::move(contents)), freshStart_(std::move(freshStart)) {}

void DamagedStore::Unreadable(const std::string& problem) {
  std::string aside = UnusedAsideName(path_);
  std::error_code ec;
  std::filesystem::rename(path_, aside, ec);
  if (ec) {
    // The damaged file still stands at the path, so a later save would destroy the only copy.
    writable_ = false;
    aside_.clear();
    message_ = path_ + ": cannot read " + contents_ + " (" + problem + ") nor move it aside (" + ec.message() +
               "); started " + freshStart_ + ", and nothing is saved over it";
    return;
  }
  aside_ = aside;
  message_ = path_ + ": cannot read " + contents_ + " (" + problem + "); moved to " + aside + " and started " +
             freshStart_;
}

void DamagedStore::PartlyBad(const std::vector<std::string>& problems, const std::string& bytes) {
  std::string list;
  for (const std::string& p : problems) list += (list.empty() ? "" : "; ") + p;
  std::string why;
  aside_ = KeepCopyAside(path_, bytes, &why);
  // An empty name from KeepCopyAside means that no copy was made.
  if (aside_.empty()) {
    writable_ = false;
    message_ = path_ + ": " + list + "; the file cannot be copied aside (" + why + "), so nothing is saved over it";
    return;
  }
  message_ = path_ + ": " + list + "; the rest is kept (the file as it was is in " + aside_ + ")";
}

}  // namespace engine
