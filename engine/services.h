#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// An 8-bit RGB picture, rows top to bottom, no alpha.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 3
};

// The device's game-services client. Completions always arrive on the game thread,
// during a later frame.
class GameServices {
 public:
  using Completion = std::function<void(bool success)>;
  virtual ~GameServices() = default;
  virtual void Activate() = 0;
  virtual void Authenticate(Completion done) = 0;
  virtual void ReportScore(int64_t score, const std::string& leaderboardId, Completion done) = 0;
  virtual void ReportProgress(const std::string& achievementId, double percent, Completion done) = 0;
  virtual void ShowAchievements() = 0;
  virtual void ShowLeaderboard() = 0;
  // Called by the engine once per frame to deliver finished calls.
  virtual void Poll() {}
};

// The earlier version's encrypted preference store, read once by the carry-over.
class LegacyStore {
 public:
  virtual ~LegacyStore() = default;
  virtual void Initialise(const std::string& password, const std::string& salt) = 0;
  // The default when the key is absent or its value does not read as a number.
  virtual float GetFloat(const std::string& key, float defaultValue) = 0;
  // True after Initialise when there is earlier data that this start could not read for
  // a reason that may pass (the crypto library is not installed): the carry-over then
  // writes nothing, so the data is carried over at a later start instead of lost.
  virtual bool unreadableForNow() const { return false; }
};

// The system share sheet: one file, a subject and a text.
class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  virtual void Share(const std::string& filePath, const std::string& subject, const std::string& text) = 0;
};

// Everything else the game asks of the device.
class Platform {
 public:
  virtual ~Platform() = default;
  virtual void OpenLink(const std::string& url) = 0;
  virtual void Quit() = 0;
  virtual std::string TempCacheDir() = 0;
  virtual bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) = 0;
  // The last drawn frame; empty before anything was drawn.
  virtual std::optional<RgbImage> CaptureScreen() = 0;
  virtual std::optional<std::vector<uint8_t>> EncodePng(const RgbImage& image) = 0;
  virtual void Log(const std::string& line) = 0;
};

// Joins a directory and a file name with one separator.
std::string JoinPath(const std::string& dir, const std::string& file);

}  // namespace engine
