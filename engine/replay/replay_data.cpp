#include "engine/replay/replay_data.h"

#include <stdexcept>

#include "engine/crc32.h"

namespace engine {

uint32_t ReplayCrc32(const uint8_t* data, size_t size, uint32_t crc) { return Crc32(data, size, crc); }

bool ReplayLayoutMakesSense(const ScreenLayout& l) {
  const int w = l.screen.width, h = l.screen.height;
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  return l.safe.top >= 0 && l.safe.bottom >= 0 && l.safe.top <= h && l.safe.bottom <= h - l.safe.top;
}

nlohmann::json ReplayHeader::ToJson() const {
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
  h.seed = j.at("seed").get<uint64_t>();
  h.scene = j.at("scene").get<std::string>();
  h.language = j.at("language").get<std::string>();
  h.platform = j.at("platform").get<std::string>();
  h.screenWidth = j.at("screen").at(0).get<int>();
  h.screenHeight = j.at("screen").at(1).get<int>();
  // Format 1 had none.
  if (j.contains("safeArea")) {
    h.safeArea.top = j.at("safeArea").at(0).get<int>();
    h.safeArea.bottom = j.at("safeArea").at(1).get<int>();
  }
  h.digestEvery = j.at("digestEvery").get<uint32_t>();
  h.preferences = j.at("preferences");
  if (h.scene.empty()) throw std::runtime_error("no scene named");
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
