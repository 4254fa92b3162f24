#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A data file that cannot be used: names the file, the JSON path inside it ("/" for the
// whole file) and what is wrong there.
class DataError : public std::runtime_error {
 public:
  DataError(const std::string& file, const std::string& jsonPath, const std::string& problem)
      : std::runtime_error(file + ": " + (jsonPath.empty() ? std::string("/") : jsonPath) + ": " + problem),
        file_(file),
        jsonPath_(jsonPath),
        problem_(problem) {}

  const std::string& file() const { return file_; }
  const std::string& jsonPath() const { return jsonPath_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_;
  std::string jsonPath_;
  std::string problem_;
};

}  // namespace engine
