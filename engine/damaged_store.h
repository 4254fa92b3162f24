#pragma once

#include <string>
#include <vector>

namespace engine {

// What every store does with a saved file it cannot read whole, so the player's data is
// never lost: a file that cannot be read at all is moved aside under a new name and the
// store starts afresh; a file with some bad entries keeps the rest, and a copy of its
// bytes goes aside before the store writes it again. A file that cannot be kept aside is
// never written over.
class DamagedStore {
 public:
  // `contents` names what the file holds ("the saved preferences") and `freshStart`
  // what the store starts on instead ("on defaults"), both for the message.
  DamagedStore(std::string path, std::string contents, std::string freshStart);

  // The file could not be read at all; `problem` says why.
  void Unreadable(const std::string& problem);
  // Some entries were bad and are left out; `bytes` is the file as it was read.
  void PartlyBad(const std::vector<std::string>& problems, const std::string& bytes);

  // False when the old file could not be kept aside: nothing may be saved over it.
  bool writable() const { return writable_; }
  // Where the old file, or its copy, now is; "" when it could not be kept.
  const std::string& aside() const { return aside_; }
  // One line naming the file and what became of it.
  const std::string& message() const { return message_; }

 private:
  std::string path_;
  std::string contents_;
  std::string freshStart_;
  bool writable_ = true;
  std::string aside_;
  std::string message_;
};

}  // namespace engine
