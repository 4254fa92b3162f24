#include "frontend/share_ss.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/class_registry.h"
#include "engine/engine.h"
#include "frontend/build_settings.h"

namespace game {

void shareSS::Start() { storeLink = StoreLink(); }

void shareSS::ScreenShot() { StartRoutine(CaptureAndShare()); }

engine::Routine shareSS::CaptureAndShare() {
  // Only once the frame of the press is drawn does the picture show what the player saw.
  co_await engine::WaitEndOfFrame{};
  engine::Platform& platform = engine().platform();
  std::optional<engine::RgbImage> image = platform.CaptureScreen();
  if (!image) co_return;
  const std::string path = engine::JoinPath(platform.TempCacheDir(), "shared img.png");
  std::optional<std::vector<uint8_t>> png = platform.EncodePng(*image);
  image.reset();
  // Nothing to share without the file; the player just sees no sheet.
  if (!png || !platform.WriteFile(path, *png)) co_return;
  engine().shareSheet().Share(path, "Tolvarin", storeLink);
}

void shareSS::Register(engine::ClassRegistry& registry) {
  registry.Add<shareSS>("shareSS").Op("ScreenShot", &shareSS::ScreenShot);
}

}  // namespace game
