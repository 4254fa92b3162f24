#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// tolvarin_legacy_store: writes and reads legacy store files, so testers can stand in for
// a device the earlier version ran on. The password (and optionally the salt) comes from
// a file or stdin, never from the command line, where process lists would show it.
class LegacyStoreTool {
 public:
  static constexpr int kOk = 0;
  static constexpr int kFailed = 1;      // the store file could not be written, read or opened
  static constexpr int kBadArguments = 2;

  LegacyStoreTool(std::istream& in, std::ostream& out, std::ostream& err) : in_(in), out_(out), err_(err) {}
  int Run(const std::vector<std::string>& args);
  static std::string Usage();

 private:
  struct Options {
    std::string command;
    std::string file;
    std::string passwordFile;
    std::optional<std::string> salt;
    std::string saltFile;
    int iterations = 0;
    bool allowText = false;
    std::vector<std::string> items;  // NAME=VALUE for write, NAME for read
  };

  std::optional<Options> Parse(const std::vector<std::string>& args);
  // The contents of `path` ("-" is stdin) less one line ending; nullopt after an error line.
  std::optional<std::string> ReadSecret(const std::string& path, const char* what);
  int Write(const Options& o, const std::string& password, const std::string& salt);
  int Read(const Options& o, const std::string& password, const std::string& salt);
  int BadArguments(const std::string& message);
  int Failed(const std::string& file, const std::string& message);

  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
};
