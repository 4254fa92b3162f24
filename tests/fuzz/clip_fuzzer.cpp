// Clip files: parsed as a clip file is, then played on an object for a second of frames.
#include <nlohmann/json.hpp>

#include "engine/data_error.h"
#include "engine/json_reader.h"
#include "engine/scene_loader.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::json clip;
  try {
    clip = engine::JsonReader::Parse(fuzz::Text(data, size), "clip.json");
    engine::SceneLoader::ParseClip(clip, "c", "clip.json", "");
  } catch (const engine::DataError&) {
    return 0;
  }
  // It parsed: now play it, from the start and looping if it says so.
  clip["autoplay"] = true;
  nlohmann::json scene = {{"objects", {{{"name", "a"}, {"clips", {{"c", clip}}}}}}};
  fuzz::RunScene(scene.dump(), 60);
  return 0;
}
