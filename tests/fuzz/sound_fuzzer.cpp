// Sound descriptions: parsed, and rendered when short, as the sound tool does.
#include "DescriptionError.h"
#include "DescriptionParser.h"
#include "Synthesizer.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sfx::SoundDescription desc;
  try {
    desc = sfx::DescriptionParser::Parse(fuzz::Text(data, size), "sound.json");
  } catch (const sfx::DescriptionError& e) {
    if (std::string(e.what()).rfind("sound.json: ", 0) != 0) std::abort();  // names the file
    return 0;
  }
  // Ten seconds of 64 layers is too slow for a fuzzing run; a short one shows the maths.
  if (desc.Length() <= 0.25f && desc.layers.size() <= 8) {
    sfx::Synthesizer::Normalize(sfx::Synthesizer::Render(desc), desc.peakDb);
  }
  return 0;
}
