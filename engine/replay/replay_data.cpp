/*
 * Converts the replay header to JSON and back, and decides which screen layouts are possible.
 * FromJson throws at the first field that is absent or wrong, so a header it returns has passed
 * every check here. The layout check also serves the layout records in the frame chunks.
 */
#include "engine/replay/replay_data.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "engine/crc32.h"
#include "engine/json_reader.h"

namespace engine {

namespace {

// A whole number in [lo, hi]. The library's own get<int>() casts a fraction or a huge
// number without a check, which has no defined result.
int64_t Whole(const nlohmann::json& j, int64_t lo, int64_t hi, const char* what) {
  const std::optional<int64_t> v = JsonReader::ToInteger(j, lo, hi);
  if (!v) throw std::runtime_error(std::string(what) + " is not a whole number in range");
  return *v;
}

int Int(const nlohmann::json& j, const char* what) {
  // The range passed to Whole makes this cast lossless.
  return static_cast<int>(Whole(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), what));
}

}  // namespace

uint32_t ReplayCrc32(const uint8_t* data, size_t size, uint32_t crc) { return Crc32(data, size, crc); }

bool ReplayLayoutMakesSense(const ScreenLayout& l) {
  const int w = l.screen.width, h = l.screen.height;
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  // Subtracting avoids the overflow that top + bottom could have. With h = 1000, top = 600 and
  // bottom = 500, the test 500 <= 400 fails; insets that add up to exactly h pass.
  return l.safe.top >= 0 && l.safe.bottom >= 0 && l.safe.top <= h && l.safe.bottom <= h - l.safe.top;
}

nlohmann::json ReplayHeader::ToJson() const {
  // The keys must match those FromJson reads. Null preferences are written as an empty object,
  // because FromJson refuses anything but an object.
  return {{"game", gameVersion},
          {"seed", seed},
          {"scene", scene},
          {"language", language},
          {"platform", platform},
          {"screen", {screenWidth, screenHeight}},
          {"safeArea", {safeArea.top, safeArea.bottom}},
          {"digestEvery", digestEvery},
          {"preferences", preferences.is_null() ? nlohmann::json::object() : preferences}};
}

ReplayHeader ReplayHeader::FromJson(const nlohmann::json& j) {
  ReplayHeader h;
  h.gameVersion = j.at("game").get<std::string>();
  const nlohmann::json& seed = j.at("seed");
  // get<uint64_t>() would convert a negative or fractional number silently, so the stored type is
  // tested first.
  if (!seed.is_number_unsigned()) throw std::runtime_error("seed is not a whole number of 0 or more");
  h.seed = seed.get<uint64_t>();
  h.scene = j.at("scene").get<std::string>();
  h.language = j.at("language").get<std::string>();
  h.platform = j.at("platform").get<std::string>();
  h.screenWidth = Int(j.at("screen").at(0), "screen width");
  h.screenHeight = Int(j.at("screen").at(1), "screen height");
  // Format 1 had none.
  if (j.contains("safeArea")) {
    h.safeArea.top = Int(j.at("safeArea").at(0), "safe area top");
    h.safeArea.bottom = Int(j.at("safeArea").at(1), "safe area bottom");
  }
  // Zero is accepted here.
  h.digestEvery = static_cast<uint32_t>(Whole(j.at("digestEvery"), 0, std::numeric_limits<uint32_t>::max(), "digestEvery"));
  h.preferences = j.at("preferences");
  if (h.scene.empty()) throw std::runtime_error("no scene named");
  // Tested ahead of the layout, so that a failure of the next check can only be due to the safe
  // area.
  if (h.screenWidth < 1 || h.screenHeight < 1 || h.screenWidth > 16384 || h.screenHeight > 16384) {
    throw std::runtime_error("impossible screen size");
  }
  if (!ReplayLayoutMakesSense({{h.screenWidth, h.screenHeight}, h.safeArea})) {
    throw std::runtime_error("impossible safe area");
  }
  if (!h.preferences.is_object()) throw std::runtime_error("preferences are not an object");
  return h;
}

}  // namespace engine
