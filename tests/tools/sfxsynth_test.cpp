/*
 * Tests the sound-effect tool from JSON description to 16-bit samples and WAV bytes. Most
 * synthesizer tests build a small description as text, run it through parsing, rendering and
 * normalising, and then measure the samples by peak, loudness, zero crossings or length instead of
 * comparing them with stored audio. The parser tests look at the wording of errors, and the last
 * test puts the descriptions the game ships through the same path. Sample positions are worked out
 * for 44100 samples a second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "DescriptionError.h"
#include "DescriptionParser.h"
#include "Synthesizer.h"
#include "WavWriter.h"

namespace {

using sfx::DescriptionError;
using sfx::DescriptionParser;
using sfx::Synthesizer;

// Follows the tool's path without touching the disk: parse, render, then scale to the peak the
// description asks for. A description that fails to parse throws DescriptionError out of here.
std::vector<std::int16_t> Synth(const std::string& json) {
  const auto desc = DescriptionParser::Parse(json, "test.json");
  return Synthesizer::Normalize(Synthesizer::Render(desc), desc.peakDb);
}

// The fields go between the braces as they stand, so callers write them as comma-separated JSON
// members without a trailing comma.
std::string OneLayer(const std::string& fields) { return R"({"layers": [{)" + fields + "}]}"; }

// Samples are widened to int first, because the magnitude of -32768 does not fit in 16 bits.
int Peak(const std::vector<std::int16_t>& pcm) {
  int peak = 0;
  for (auto s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

// Root mean square over [from, to), which measures loudness where a peak would see a single
// sample. The range must not be empty, since its length is the divisor.
float Rms(const std::vector<std::int16_t>& pcm, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

// Counts sign changes between neighbours inside [from, to), with zero taken as positive. A plain
// wave changes sign twice a cycle, so 400 Hz over 0.1 s gives about 80, and the count stands in
// for pitch.
int ZeroCrossings(const std::vector<std::int16_t>& pcm, std::size_t from, std::size_t to) {
  int n = 0;
  for (std::size_t i = from + 1; i < to; ++i) n += (pcm[i - 1] < 0) != (pcm[i] < 0);
  return n;
}

std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // The top byte is cast before the shift because a byte is promoted to signed int, where 0x80 or
  // more shifted by 24 would not fit.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t Read16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// The peak expected at -1 dB below full scale, which is what descriptions without peak_db get:
// 10^(-1/20) is about 0.891, times 32767 gives 29204.
const int kTargetPeak = static_cast<int>(std::lround(std::pow(10.0, -1.0 / 20.0) * 32767.0));

// Five samples of two bytes make 10 data bytes after a 44-byte header. The RIFF size leaves out
// its own first 8 bytes, hence 36 + 10, and the byte rate is 44100 * 2. The samples include both
// extremes and a negative number, so swapped bytes or a lost sign would show: -2 must come out as
// fe ff and -32768 as 00 80.
TEST(WavWriter, HeaderDescribes16BitMonoPcmAndDataIsLittleEndian) {
  const std::vector<std::int16_t> pcm = {0, 1, -2, 32767, -32768};
  const auto b = sfx::WavWriter::Encode(pcm, 44100);
  ASSERT_EQ(b.size(), 44u + 10u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(Read32(b, 4), 36u + 10u);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Read32(b, 16), 16u);
  EXPECT_EQ(Read16(b, 20), 1u);      // PCM
  EXPECT_EQ(Read16(b, 22), 1u);      // mono
  EXPECT_EQ(Read32(b, 24), 44100u);  // sample rate
  EXPECT_EQ(Read32(b, 28), 88200u);  // byte rate
  EXPECT_EQ(Read16(b, 32), 2u);      // block align
  EXPECT_EQ(Read16(b, 34), 16u);     // bits
  EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  EXPECT_EQ(Read32(b, 40), 10u);
  const std::vector<std::uint8_t> data(b.begin() + 44, b.end());
  EXPECT_EQ(data, (std::vector<std::uint8_t>{0x00, 0x00, 0x01, 0x00, 0xfe, 0xff, 0xff, 0x7f, 0x00, 0x80}));
}

// Noise has to be repeatable, so that building the same description again gives the same sound.
// The second check makes sure that the seed really reaches the generator.
TEST(Synthesizer, SameDescriptionGivesSameBytesAndSeedChangesNoise) {
  const std::string layer = R"("wave": "noise", "duration": 0.2, "freq": [8000, 500], "lowpass": 3000)";
  const std::string a = R"({"seed": 5, "layers": [{)" + layer + "}]}";
  const std::string b = R"({"seed": 6, "layers": [{)" + layer + "}]}";
  EXPECT_EQ(Synth(a), Synth(a));
  EXPECT_NE(Synth(a), Synth(b));
}

// A description and the exact number of samples it must produce.
struct LengthCase {
  std::string json;
  std::size_t samples;
};

// A layer ends at start + (count - 1) * every + duration, and the latest end sets the length. The
// repeated one ends at 3 * 0.2 + 0.1 = 0.7 s, or 30870 samples; in the last case the noise ends at
// 1.5 s, after the saw, which gives 66150.
TEST(Synthesizer, LengthIsLatestEndOfAnyLayerOrRepeat) {
  const std::vector<LengthCase> cases = {
      {OneLayer(R"("wave": "sine", "duration": 0.5, "freq": 440)"), 22050},
      {OneLayer(R"("wave": "sine", "start": 0.25, "duration": 0.5, "freq": 440)"), 33075},
      {OneLayer(R"("wave": "square", "duration": 0.1, "freq": 440, "repeat": {"count": 4, "every": 0.2})"), 30870},
      {R"({"layers": [{"wave": "saw", "duration": 1.0, "freq": 100},
                      {"wave": "noise", "start": 0.5, "duration": 1.0, "freq": 9000}]})",
       66150},
  };
  for (const auto& c : cases) EXPECT_EQ(Synth(c.json).size(), c.samples) << c.json;
}

// The layers ask for a volume of only 0.2, yet the peak must still be exactly the -1 dB one,
// because normalising scales quiet sounds up as well. The loudness check rules out a result that
// is silent but for one spike.
TEST(Synthesizer, EveryWaveformIsAudibleCentredAndPeaksAtMinusOneDb) {
  const std::vector<std::string> voices = {
      R"("wave": "sine")",  R"("wave": "square")", R"("wave": "square", "duty": 0.15)",
      R"("wave": "saw")",   R"("wave": "triangle")", R"("wave": "noise")",
  };
  for (const auto& voice : voices) {
    const auto pcm = Synth(OneLayer(voice + R"(, "duration": 0.3, "freq": 300, "volume": 0.2, "release": 0.05)"));
    EXPECT_EQ(Peak(pcm), kTargetPeak) << voice;
    EXPECT_GT(Rms(pcm, 0, pcm.size()), 0.25f * static_cast<float>(kTargetPeak)) << voice;
    // A DC offset wastes headroom and thumps when the sound starts and stops. Slow
    // sample-and-hold noise wanders by chance, so only the periodic waves are held to it.
    if (voice.find("noise") != std::string::npos) continue;
    // The mean of all samples is the DC offset, held here to 2% of the peak.
    double sum = 0.0;
    for (auto s : pcm) sum += s;
    EXPECT_LT(std::fabs(sum / static_cast<double>(pcm.size())), 0.02 * kTargetPeak) << voice;
  }
}

TEST(Synthesizer, LoudMixIsScaledDownNotClipped) {
  // Eight in-phase full-volume sines sum to 8x full scale before normalising.
  std::string layers;
  for (int i = 0; i < 8; ++i) layers += std::string(i ? "," : "") + R"({"wave": "sine", "duration": 0.1, "freq": 200})";
  const auto pcm = Synth(R"({"peak_db": -6, "layers": [)" + layers + "]}");
  // -6 dB is a factor of about 0.501, which makes the peak 16422.
  EXPECT_EQ(Peak(pcm), static_cast<int>(std::lround(std::pow(10.0, -6.0 / 20.0) * 32767.0)));
  // A clipped sine would sit at its peak for many samples in a row; a clean one only touches it.
  int atPeak = 0;
  for (auto s : pcm) atPeak += std::abs(static_cast<int>(s)) >= Peak(pcm) - 1;
  // 0.1 s of 200 Hz is 20 cycles with 40 crests, positive and negative, so the limit leaves room
  // for one or two samples at each.
  EXPECT_LT(atPeak, 60);
}

// Compares the zero crossings in the first quarter of the sound with those in the last. The sweeps
// cover a factor of 8 to 16 in frequency, so asking for only a factor of two between the quarters
// leaves room for the shape of the sweep and for the chance in noise.
TEST(Synthesizer, PitchSweepsTheWayTheDescriptionSays) {
  struct Case {
    const char* wave;
    float from, to;
  };
  const std::vector<Case> cases = {
      {"sine", 200, 2000}, {"sine", 2000, 200}, {"square", 150, 1200}, {"saw", 1200, 150},
      {"triangle", 300, 3000}, {"noise", 500, 8000}, {"noise", 8000, 500},
  };
  for (const auto& c : cases) {
    const auto pcm = Synth(OneLayer(std::string(R"("wave": ")") + c.wave + R"(", "duration": 0.4, "freq": [)" +
                                    std::to_string(c.from) + "," + std::to_string(c.to) + "]"));
    const std::size_t q = pcm.size() / 4;
    const int early = ZeroCrossings(pcm, 0, q);
    const int late = ZeroCrossings(pcm, 3 * q, pcm.size());
    if (c.to > c.from) {
      EXPECT_GT(late, 2 * early) << c.wave << " " << c.from << "->" << c.to;
    } else {
      EXPECT_GT(early, 2 * late) << c.wave << " " << c.from << "->" << c.to;
    }
  }
}

// Ticks start every 0.2 s and last 0.1 s, so the third one begins at 0.4 s, sample 17640. Steps
// add up over the repeats: twice 12 semitones takes 400 Hz to 1600 Hz, four times the crossings,
// and fading by 0.5 twice leaves a quarter of the loudness.
TEST(Synthesizer, RepeatStepsRaiseEachTickAndFadeLowersIt) {
  const auto pcm = Synth(OneLayer(
      R"("wave": "sine", "duration": 0.1, "freq": 400, "repeat": {"count": 3, "every": 0.2, "semitones": 12, "fade": 0.5})"));
  const std::size_t tick = 4410;  // 0.1 s
  const std::size_t first = 0, last = 2 * 2 * tick;
  // An octave per repeat: the third tick is two octaves up, at a quarter of the volume.
  const float ratio = static_cast<float>(ZeroCrossings(pcm, last, last + tick)) /
                      static_cast<float>(ZeroCrossings(pcm, first, first + tick));
  EXPECT_NEAR(ratio, 4.0f, 0.1f);
  EXPECT_NEAR(Rms(pcm, last, last + tick) / Rms(pcm, first, first + tick), 0.25f, 0.02f);
  EXPECT_LT(Rms(pcm, tick, 2 * tick), 1.0f);  // gap between ticks is silent
}

// The noise differs only in the filter, so the drop in zero crossings comes from the lowpass
// alone.
TEST(Synthesizer, LowpassDullsNoise) {
  const std::string noise = R"("wave": "noise", "duration": 0.3, "freq": 22050)";
  const auto bright = Synth(OneLayer(noise));
  const auto dull = Synth(OneLayer(noise + R"(, "lowpass": 300)"));
  EXPECT_GT(ZeroCrossings(bright, 0, bright.size()), 5 * ZeroCrossings(dull, 0, dull.size()));
}

// The attack ends at 0.2 s (sample 8820) and the decay at 0.4 s, so the window around 0.5 s
// (sample 22050) lies well inside the sustain. The first window covers less than a twentieth of
// the attack and must be far quieter than its end.
TEST(Synthesizer, EnvelopeRisesHoldsAndReleasesToSilence) {
  const auto pcm = Synth(OneLayer(
      R"("wave": "sine", "duration": 1.0, "freq": 441, "attack": 0.2, "decay": 0.2, "sustain": 0.5, "release": 0.2)"));
  const std::size_t w = 200;  // four cycles of 441 Hz across each window
  const float rising = Rms(pcm, 0, 2 * w);
  const float top = Rms(pcm, 8820 - w, 8820 + w);  // end of the attack
  const float held = Rms(pcm, 22050 - w, 22050 + w);
  const float tail = Rms(pcm, pcm.size() - 100, pcm.size());
  EXPECT_LT(rising, 0.3f * top);
  EXPECT_NEAR(held / top, 0.5f, 0.05f);
  // A straight-line release from the 0.5 sustain would still leave about 0.003 of the top in these
  // last 100 samples, so this limit also needs a curve that flattens towards zero.
  EXPECT_LT(tail, 0.001f * top);
}

struct BadCase {
  std::string json;
  std::string message;  // expected part of the error
};

// Each description has one mistake, and the expected text is only a part of the message, mostly
// the place and the reason. Some mistakes show only when fields are combined: attack 0.1 plus
// release 0.15 is longer than the 0.2 s layer, 39 steps of 12 semitones carry 440 Hz out of range
// although the ticks end at 4.1 s, and a start of 9.9 with 0.2 s of sound ends at 10.1 s.
TEST(DescriptionParser, RejectsBadDescriptionsWithOneMessageNamingFileAndPlace) {
  const std::string sine = R"("wave": "sine", "duration": 0.2, "freq": 440)";
  const std::vector<BadCase> cases = {
      {"{\"layers\": [", "malformed JSON"},
      {OneLayer(R"("wave": "sine", "duration": 0.2, "freq": 1e400)"), "layers/0/freq: number overflow parsing '1e400'"},
      {"[1, 2]", "expected a JSON object"},
      {R"({"layers": []})", "layers: expected a non-empty array"},
      {R"({"seed": -3, "layers": [{)" + sine + "}]}", "seed: expected a whole number"},
      {R"({"volume": 1, "layers": [{)" + sine + "}]}", "unknown field 'volume'"},
      {OneLayer(sine + R"(, "volum": 0.5)"), "layers[0]: unknown field 'volum'"},
      {OneLayer(R"("wave": "sqare", "duration": 0.2, "freq": 440)"), "layers[0].wave: unknown waveform 'sqare'"},
      {OneLayer(R"("wave": "sine", "freq": 440)"), "missing field 'duration'"},
      {OneLayer(R"("wave": "sine", "duration": 0.2, "freq": 30000)"), "layers[0].freq: value 30000 out of range"},
      {OneLayer(R"("wave": "sine", "duration": 0.2, "freq": [440])"), "freq: expected a number or a [start, end]"},
      {OneLayer(R"("wave": "sine", "duration": 0.2, "freq": "high")"), "freq: expected a number or a [start, end]"},
      {OneLayer(R"("wave": "sine", "duration": 0.2, "freq": [440, 0])"), "freq[1]: value 0 out of range"},
      {OneLayer(R"("wave": "sine", "duration": -1, "freq": 440)"), "duration: value -1 out of range"},
      {OneLayer(sine + R"(, "volume": 1.5)"), "volume: value 1.5 out of range"},
      {OneLayer(sine + R"(, "attack": 0.1, "release": 0.15)"), "exceeds duration"},
      {OneLayer(sine + R"(, "duty": 0.3)"), "only square waves have a duty cycle"},
      {OneLayer(sine + R"(, "vibrato": {"rate": 5, "depht": 1})"), "vibrato: unknown field 'depht'"},
      {OneLayer(sine + R"(, "repeat": {"count": 2.5, "every": 0.1})"), "repeat.count: expected a whole number"},
      {OneLayer(sine + R"(, "repeat": {"count": 3})"), "needs both 'count' and 'every'"},
      {OneLayer(sine + R"(, "repeat": {"count": 40, "every": 0.1, "semitones": 12})"), "out of range"},
      {OneLayer(sine + R"(, "start": 9.9)"), "past the 10 s limit"},
  };
  for (const auto& c : cases) {
    try {
      DescriptionParser::Parse(c.json, "bad.json");
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const DescriptionError& e) {
      const std::string what = e.what();
      // Searching backwards from position 0 can match only at the very start, so this asks that
      // the message begins with the file name.
      EXPECT_EQ(what.rfind("bad.json: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << "wanted '" << c.message << "' in: " << what;
    }
  }
}

// Load must put the path into the message as it was given, so the text is compared whole.
TEST(DescriptionParser, MissingFileIsNamedInTheError) {
  try {
    DescriptionParser::Load("/nonexistent/ghost.json");
    FAIL() << "loaded a missing file";
  } catch (const DescriptionError& e) {
    EXPECT_STREQ(e.what(), "/nonexistent/ghost.json: cannot open file");
  }
}

// Holds each shipped description to a range of lengths and to the peak it asks for itself, so a
// sound may choose its own peak_db but not its length freely. A new sound needs a row in the
// table.
TEST(ShippedSounds, EveryEffectTheGamePlaysSynthesisesAtASensibleLength) {
  struct Expected {
    const char* name;
    float minSeconds, maxSeconds;
  };
  // The laser fires about five times a second per turret, so it must stay well under 0.2 s.
  const std::vector<Expected> sounds = {
      {"button", 0.03f, 0.2f},      {"explosion1", 0.2f, 1.0f}, {"explosion2", 0.15f, 0.8f},
      {"laser", 0.05f, 0.18f},      {"shockwave", 1.2f, 2.0f},  {"score_count", 1.2f, 1.8f},
      {"score_high", 0.5f, 1.6f},   {"score_low", 0.3f, 1.2f},
  };
  const std::filesystem::path dir = TOLVARIN_SOUNDS_DIR;
  std::size_t described = 0;
  // Every name in the table is loaded below and the names differ, so equal counts mean that no
  // description in the folder is left out.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) described += entry.path().extension() == ".json";
  EXPECT_EQ(described, sounds.size()) << "a description in " << dir << " is not covered here";
  for (const auto& s : sounds) {
    const auto path = dir / (std::string(s.name) + ".json");
    try {
      const auto desc = DescriptionParser::Load(path);
      const auto pcm = Synthesizer::Normalize(Synthesizer::Render(desc), desc.peakDb);
      const float seconds = static_cast<float>(pcm.size()) / static_cast<float>(Synthesizer::kSampleRate);
      EXPECT_GE(seconds, s.minSeconds) << s.name;
      EXPECT_LE(seconds, s.maxSeconds) << s.name;
      EXPECT_EQ(Peak(pcm), static_cast<int>(std::lround(std::pow(10.0f, desc.peakDb / 20.0f) * 32767.0f))) << s.name;
    } catch (const DescriptionError& e) {
      // Caught inside the loop, so one broken description does not keep the others from being
      // checked.
      ADD_FAILURE() << e.what();
    }
  }
}

}  // namespace
