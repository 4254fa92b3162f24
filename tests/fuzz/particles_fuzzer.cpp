// Particle settings: one system on an object, emitting for a second of frames.
#include <nlohmann/json.hpp>

#include "engine/data_error.h"
#include "engine/json_reader.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::json settings;
  try {
    settings = engine::JsonReader::Parse(fuzz::Text(data, size), "particles.json");
  } catch (const engine::DataError&) {
    return 0;
  }
  nlohmann::json scene = {
      {"objects",
       {{{"name", "camera"}, {"camera", {{"halfHeight", 5}}}}, {{"name", "p"}, {"particles", settings}}}}};
  fuzz::RunScene(scene.dump(), 60);
  return 0;
}
