/*
 * Turns JSON text into a SoundDescription, stopping at the first problem with a DescriptionError,
 * so a caller never receives a half-filled result. Load reads a file and hands its text to Parse,
 * which gets a JSON tree from the engine's reader, checks the top-level fields and runs ReadLayer
 * on each entry of the layers array. A Context goes down with each value and grows by one key or
 * index per level. Inside a layer the order of reading matters, because some limits depend on
 * fields read earlier.
 */
#include "DescriptionParser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "DescriptionError.h"
#include "engine/data_error.h"
#include "engine/json_reader.h"

namespace sfx {
namespace {

using nlohmann::json;

// Must stay above zero: the synthesizer's Sweep divides by the start frequency.
constexpr float kMinFreq = 1.0f;
// Half of the synthesizer's 44100 Hz sample rate, the highest pitch its samples can represent.
constexpr float kMaxFreq = 22050.0f;

// Carries the file name and the JSON path so every message points at the exact spot.
class Context {
 public:
  Context(const std::string& source, std::string where) : source_(source), where_(std::move(where)) {}

  // The top level has an empty path, so its keys get no leading dot. Going down through "layers",
  // index 0 and "freq" gives "layers[0].freq".
  Context Child(const std::string& key) const {
    return Context(source_, where_.empty() ? key : where_ + "." + key);
  }
  Context Index(std::size_t i) const { return Context(source_, where_ + "[" + std::to_string(i) + "]"); }

  [[noreturn]] void Fail(const std::string& what) const {
    throw DescriptionError(source_ + ": " + (where_.empty() ? "" : where_ + ": ") + what);
  }

 private:
  // A reference shared by the children too, so the string given to Parse must outlive every
  // Context made from it.
  const std::string& source_;
  std::string where_;
};

// Stream formatting drops trailing zeros, so messages show 0.5 where std::to_string would give
// 0.500000.
std::string FormatFloat(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

void RejectUnknownKeys(const json& object, std::initializer_list<const char*> known, const Context& ctx) {
  for (const auto& item : object.items()) {
    bool found = item.key() == "comment";  // free-form notes are allowed everywhere
    for (const char* k : known) found = found || item.key() == k;
    if (!found) ctx.Fail("unknown field '" + item.key() + "'");
  }
}

float ReadNumber(const json& value, float lo, float hi, const Context& ctx) {
  // A quoted "440" or a true is refused here rather than converted.
  if (!value.is_number()) ctx.Fail("expected a number");
  const double raw = value.get<double>();
  if (!(raw >= static_cast<double>(lo) && raw <= static_cast<double>(hi))) {
    ctx.Fail("value " + FormatFloat(static_cast<float>(raw)) + " out of range [" + FormatFloat(lo) + ", " +
             FormatFloat(hi) + "]");
  }
  return static_cast<float>(raw);
}

// A missing key returns the fallback without a range check. A key set to null counts as present,
// so it fails as not being a number.
float ReadOptional(const json& object, const char* key, float fallback, float lo, float hi, const Context& ctx) {
  const auto it = object.find(key);
  return it == object.end() ? fallback : ReadNumber(*it, lo, hi, ctx.Child(key));
}

// A constant (440) or a sweep ([880, 220]).
std::array<float, 2> ReadSweep(const json& value, float lo, float hi, const Context& ctx) {
  // A constant becomes a sweep with equal ends: 440 gives {440, 440}, so later code handles only
  // one form.
  if (value.is_number()) {
    const float v = ReadNumber(value, lo, hi, ctx);
    return {v, v};
  }
  if (!value.is_array() || value.size() != 2) ctx.Fail("expected a number or a [start, end] pair");
  return {ReadNumber(value[0], lo, hi, ctx.Index(0)), ReadNumber(value[1], lo, hi, ctx.Index(1))};
}

// Names must match exactly, including case, so "Sine" is refused. Fail never returns, which is why
// nothing follows the last line.
Waveform ReadWave(const json& value, const Context& ctx) {
  if (!value.is_string()) ctx.Fail("expected a waveform name");
  const std::string name = value.get<std::string>();
  if (name == "sine") return Waveform::Sine;
  if (name == "square") return Waveform::Square;
  if (name == "saw") return Waveform::Saw;
  if (name == "triangle") return Waveform::Triangle;
  if (name == "noise") return Waveform::Noise;
  ctx.Fail("unknown waveform '" + name + "' (expected sine, square, saw, triangle or noise)");
}

// Both fields are optional, so an empty object still switches vibrato on, at 6 Hz and half a
// semitone. Leaving the object out keeps the layer's depth of 0, which the synthesizer treats as
// off.
void ReadVibrato(const json& vib, const Context& vctx, Layer& layer) {
  if (!vib.is_object()) vctx.Fail("expected an object");
  RejectUnknownKeys(vib, {"rate", "depth"}, vctx);
  layer.vibratoRate = ReadOptional(vib, "rate", 6.0f, 0.1f, 50.0f, vctx);
  layer.vibratoDepth = ReadOptional(vib, "depth", 0.5f, 0.0f, 12.0f, vctx);
}

// Needs the layer's pitch already read: the repeats' climb is checked against it.
void ReadRepeat(const json& rep, const Context& rctx, Layer& layer) {
  if (!rep.is_object()) rctx.Fail("expected an object");
  RejectUnknownKeys(rep, {"count", "every", "semitones", "fade"}, rctx);
  if (!rep.contains("count") || !rep.contains("every")) rctx.Fail("needs both 'count' and 'every'");
  const json& count = rep["count"];
  // Tests the stored JSON type, not the value, so 3.0 is refused although it is whole.
  if (!count.is_number_integer()) rctx.Child("count").Fail("expected a whole number");
  layer.repeatCount = static_cast<int>(ReadNumber(count, 1.0f, 400.0f, rctx.Child("count")));
  layer.repeatEvery = ReadNumber(rep["every"], 0.001f, DescriptionParser::kMaxLength, rctx.Child("every"));
  layer.repeatSemitones = ReadOptional(rep, "semitones", 0.0f, -24.0f, 24.0f, rctx);
  // A fade of 0 silences every repeat but the first, since the factor is raised to the repeat
  // number and 0 to the power 0 gives 1.
  layer.repeatFade = ReadOptional(rep, "fade", 1.0f, 0.0f, 1.0f, rctx);
  // Repeats that climb out of range would alias into garbage; keep the last one audible.
  const float lastScale =
      std::pow(2.0f, layer.repeatSemitones * static_cast<float>(layer.repeatCount - 1) / 12.0f);
  // The shift grows steadily in one direction, so the last repeat is the extreme one. Five repeats
  // at 12 semitones scale by 2 to the power 4, or 16: a 1000 Hz layer reaches 16000 Hz and passes,
  // while 2000 Hz reaches 32000 Hz and fails.
  const float topFreq = std::max(layer.freqStart, layer.freqEnd) * lastScale;
  const float lowFreq = std::min(layer.freqStart, layer.freqEnd) * lastScale;
  if (topFreq > kMaxFreq || lowFreq < kMinFreq) rctx.Fail("semitone steps take the last repeat out of range");
}

Layer ReadLayer(const json& object, const Context& ctx) {
  if (!object.is_object()) ctx.Fail("expected an object");
  RejectUnknownKeys(object,
                    {"wave", "start", "duration", "freq", "volume", "attack", "decay", "sustain", "release",
                     "duty", "lowpass", "vibrato", "repeat"},
                    ctx);
  Layer layer;
  // Checked before any lookup, because operator[] on a const json object has undefined behaviour
  // when the key is missing.
  for (const char* required : {"wave", "duration", "freq"}) {
    if (!object.contains(required)) ctx.Fail(std::string("missing field '") + required + "'");
  }
  layer.wave = ReadWave(object["wave"], ctx.Child("wave"));
  layer.start = ReadOptional(object, "start", 0.0f, 0.0f, DescriptionParser::kMaxLength, ctx);
  // Read before attack, decay and release, which use it as their upper limit. The lower limit
  // keeps it above zero, as rendering divides by it.
  layer.duration = ReadNumber(object["duration"], 0.001f, DescriptionParser::kMaxLength, ctx.Child("duration"));
  const auto freq = ReadSweep(object["freq"], kMinFreq, kMaxFreq, ctx.Child("freq"));
  layer.freqStart = freq[0];
  layer.freqEnd = freq[1];
  layer.volume = ReadOptional(object, "volume", 1.0f, 0.001f, 1.0f, ctx);
  layer.attack = ReadOptional(object, "attack", 0.0f, 0.0f, layer.duration, ctx);
  layer.decay = ReadOptional(object, "decay", 0.0f, 0.0f, layer.duration, ctx);
  layer.sustain = ReadOptional(object, "sustain", 1.0f, 0.0f, 1.0f, ctx);
  layer.release = ReadOptional(object, "release", 0.0f, 0.0f, layer.duration, ctx);
  // Each part may fit alone while the sum does not. The small factor absorbs float rounding when
  // the parts fill the duration exactly: for 0.5 s the sum may reach 0.50005 s.
  if (layer.attack + layer.decay + layer.release > layer.duration * 1.0001f) {
    ctx.Fail("attack + decay + release (" + FormatFloat(layer.attack + layer.decay + layer.release) +
             ") exceeds duration (" + FormatFloat(layer.duration) + ")");
  }
  if (object.contains("duty")) {
    // An error rather than an ignored field, so a duty on a sine layer is noticed.
    if (layer.wave != Waveform::Square) ctx.Child("duty").Fail("only square waves have a duty cycle");
    layer.duty = ReadNumber(object["duty"], 0.05f, 0.95f, ctx.Child("duty"));
  }
  if (object.contains("lowpass")) {
    const auto cutoff = ReadSweep(object["lowpass"], 20.0f, 20000.0f, ctx.Child("lowpass"));
    // The filter runs only when this flag is set; the default cutoffs alone do not enable it.
    layer.hasLowpass = true;
    layer.lowpassStart = cutoff[0];
    layer.lowpassEnd = cutoff[1];
  }
  if (object.contains("vibrato")) ReadVibrato(object["vibrato"], ctx.Child("vibrato"), layer);
  if (object.contains("repeat")) ReadRepeat(object["repeat"], ctx.Child("repeat"), layer);
  // Has to follow ReadRepeat, since End() counts the repeats. A start of 1, five repeats every 2 s
  // and a duration of 1.5 s are each in range, yet end at 1 + 8 + 1.5 = 10.5 s and are refused.
  if (layer.End() > DescriptionParser::kMaxLength) {
    ctx.Fail("ends at " + FormatFloat(layer.End()) + " s, past the " + FormatFloat(DescriptionParser::kMaxLength) +
             " s limit");
  }
  return layer;
}

}  // namespace

SoundDescription DescriptionParser::Parse(std::string_view text, const std::string& source) {
  json root;
  try {
    // The game's one reader of JSON data: whatever the library objects to (a number
    // beyond a double too) comes back naming the file and the JSON path.
    root = engine::JsonReader::Parse(text, source);
  } catch (const engine::DataError& e) {
    // Rethrown as the parser's own type, so bad JSON and bad field values reach callers as the
    // same exception.
    throw DescriptionError(e.what());
  }
  const Context ctx(source, "");
  if (!root.is_object()) ctx.Fail("expected a JSON object at the top level");
  RejectUnknownKeys(root, {"seed", "peak_db", "layers"}, ctx);

  SoundDescription desc;
  if (root.contains("seed")) {
    const json& seed = root["seed"];
    // Negative and fractional numbers fail the type test. The comparison is done in 64 bits
    // because a direct 32-bit read would turn 4294967296 into 0.
    if (!seed.is_number_unsigned() || seed.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
      ctx.Child("seed").Fail("expected a whole number from 0 to 4294967295");
    }
    desc.seed = seed.get<std::uint32_t>();
  }
  desc.peakDb = ReadOptional(root, "peak_db", -1.0f, -40.0f, 0.0f, ctx);

  if (!root.contains("layers")) ctx.Fail("missing field 'layers'");
  const json& layers = root["layers"];
  const Context lctx = ctx.Child("layers");
  if (!layers.is_array() || layers.empty()) lctx.Fail("expected a non-empty array of layers");
  // Together with the limits on repeats and length, this bounds how much work one description can
  // ask of the synthesizer.
  if (layers.size() > 64) lctx.Fail("too many layers (at most 64)");
  for (std::size_t i = 0; i < layers.size(); ++i) desc.layers.push_back(ReadLayer(layers[i], lctx.Index(i)));
  return desc;
}

// The path doubles as the source name, so errors found while parsing name the file as well.
SoundDescription DescriptionParser::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DescriptionError(path.string() + ": cannot open file");
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path.string());
}

}  // namespace sfx
