// tolvarin_sfxsynth IN.json OUT.wav: renders one sound description to a 16-bit mono WAV.
#include <cstdio>
#include <exception>
#include <string>

#include "DescriptionError.h"
#include "DescriptionParser.h"
#include "Synthesizer.h"
#include "WavWriter.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tolvarin_sfxsynth IN.json OUT.wav\n");
    return 1;
  }
  try {
    const sfx::SoundDescription desc = sfx::DescriptionParser::Load(argv[1]);
    const auto pcm = sfx::Synthesizer::Normalize(sfx::Synthesizer::Render(desc), desc.peakDb);
    bool silent = true;
    for (auto s : pcm) silent = silent && s == 0;
    // A silent effect is always a mistake in the description, never something to ship.
    if (silent) throw sfx::DescriptionError(std::string(argv[1]) + ": renders to silence");
    sfx::WavWriter::Write(argv[2], pcm, sfx::Synthesizer::kSampleRate);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tolvarin_sfxsynth: %s\n", e.what());
    return 1;
  }
  return 0;
}
