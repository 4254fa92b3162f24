/*
 * Turns an RGB pixel buffer into a complete PNG held in memory. Encode checks the sizes,
 * FilteredRows puts a filter number before each filtered row, Zlib packs those bytes, and PutChunk
 * adds the length and checksum around each part. Inside Zlib the bit writer and the plain byte
 * appends share one output vector, so the trailing checksum may be appended only after Flush has
 * written out the last partial byte.
 */
#include "engine/png_encoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "engine/crc32.h"

namespace engine {

namespace {

constexpr size_t kWindow = 32768;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 258;
// Upper bound on the candidates tried at each position. Raising it can find longer matches at the
// cost of time, and it changes the bytes produced.
constexpr int kMaxChain = 48;
constexpr int kHashBits = 15;

// Bits go out least significant first, as deflate packs them.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Put(uint32_t bits, int count) {
    // Fewer than 8 bits are pending on entry, so even 32 new ones fit the 64-bit accumulator.
    // `bits` must have nothing set above `count`, or the excess would be mixed into the next
    // value.
    acc_ |= static_cast<uint64_t>(bits) << used_;
    used_ += count;
    while (used_ >= 8) {
      out_.push_back(static_cast<uint8_t>(acc_ & 0xFFu));
      acc_ >>= 8;
      used_ -= 8;
    }
  }
  // Huffman codes are defined most significant bit first.
  void PutCode(uint32_t code, int length) {
    uint32_t reversed = 0;
    // Put sends the lowest bit first, so the code is mirrored to make its top bit leave first:
    // code 3 of length 5, 00011, becomes 11000.
    for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
    Put(reversed, length);
  }
  void Flush() {
    // The unused high bits of the last byte go out as zeros.
    if (used_ > 0) out_.push_back(static_cast<uint8_t>(acc_ & 0xFFu));
    acc_ = 0;
    used_ = 0;
  }

 private:
  // Held by reference: the vector must outlive the writer, and nobody else may append to it while
  // bits are pending here.
  std::vector<uint8_t>& out_;
  uint64_t acc_ = 0;
  int used_ = 0;
};

// Takes literal bytes, the end mark 256 and length symbols alike. Byte 65 becomes 0x71 in 8 bits,
// byte 200 becomes 0x1C8 in 9 bits, and symbol 256 is seven zero bits.
void PutLiteral(BitWriter& bits, uint32_t symbol) {
  // The fixed literal/length code of deflate.
  if (symbol < 144) bits.PutCode(0x30u + symbol, 8);
  else if (symbol < 256) bits.PutCode(0x190u + symbol - 144, 9);
  else if (symbol < 280) bits.PutCode(symbol - 256, 7);
  else bits.PutCode(0xC0u + symbol - 280, 8);
}

// Entry l is the shortest length that symbol 257 + l stands for; the table below gives the number
// of extra bits that select a length above it. 258 has an entry of its own with no extra bits.
constexpr std::array<uint16_t, 29> kLengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> kDistBase{1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                             33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                             1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void PutMatch(BitWriter& bits, size_t length, size_t distance) {
  // Searching down from the end finds the largest base not above the value, which needs length >=
  // 3 and distance >= 1 to stop. Length 20 gives base 19, so symbol 269 and the value 1 in 2 extra
  // bits; distance 100 gives base 97, so code 13 and the value 3 in 5 extra bits.
  size_t l = kLengthBase.size() - 1;
  while (kLengthBase[l] > length) --l;
  PutLiteral(bits, static_cast<uint32_t>(257 + l));
  bits.Put(static_cast<uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
  size_t d = kDistBase.size() - 1;
  while (kDistBase[d] > distance) --d;
  bits.PutCode(static_cast<uint32_t>(d), 5);
  bits.Put(static_cast<uint32_t>(distance - kDistBase[d]), kDistExtra[d]);
}

// Reads three bytes, so the caller must have them. Keeping the top kHashBits bits makes the result
// a valid index into `head`; collisions do no harm because candidates are compared byte by byte.
uint32_t Hash3(const uint8_t* p) {
  uint32_t v = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
  return (v * 2654435761u) >> (32 - kHashBits);
}

// A zlib stream (RFC 1950) of one fixed-code deflate block (RFC 1951).
std::vector<uint8_t> Zlib(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out{0x78, 0x01};  // 32 KiB window, fastest-level flag
  BitWriter bits(out);
  bits.Put(1, 1);  // the last block
  bits.Put(1, 2);  // fixed codes
  // `head` holds the newest position for each hash and `prev` links a position to the older one
  // with the same hash, -1 ending the chain. `prev` has one slot per window position, so its
  // memory does not grow with the input.
  std::vector<int32_t> head(size_t{1} << kHashBits, -1);
  std::vector<int32_t> prev(kWindow, -1);
  const size_t n = data.size();
  auto insert = [&](size_t at) {
    // The last two bytes cannot begin a three-byte match, and hashing them would read past the
    // end.
    if (at + kMinMatch > n) return;
    uint32_t h = Hash3(&data[at]);
    prev[at % kWindow] = head[h];
    head[h] = static_cast<int32_t>(at);
  };
  size_t i = 0;
  while (i < n) {
    size_t bestLength = 0, bestDistance = 0;
    if (i + kMinMatch <= n) {
      int32_t candidate = head[Hash3(&data[i])];
      // Keeps the comparison inside the data. A match may run on past i into the bytes it is
      // itself producing, which deflate allows: a long run of one value is coded with distance 1.
      const size_t limit = std::min(kMaxMatch, n - i);
      for (int chain = 0; candidate >= 0 && chain < kMaxChain; ++chain) {
        size_t c = static_cast<size_t>(candidate);
        // Chains run from newer to older positions, so once one is too far back the rest are too.
        if (i - c > kWindow - 1) break;
        size_t length = 0;
        while (length < limit && data[c + length] == data[i + length]) ++length;
        // Strictly longer only: among equal lengths the nearest candidate stays, and a smaller
        // distance never needs more extra bits.
        if (length > bestLength) {
          bestLength = length;
          bestDistance = i - c;
          if (length == limit) break;
        }
        int32_t next = prev[c % kWindow];
        if (next >= candidate) break;  // the slot was reused by a newer position
        candidate = next;
      }
    }
    if (bestLength >= kMinMatch) {
      PutMatch(bits, bestLength, bestDistance);
      // Positions are inserted only after the search, so a candidate always lies before i and the
      // distance is at least 1. Those inside the match go in too, so that later matches can start
      // there.
      for (size_t k = 0; k < bestLength; ++k) insert(i + k);
      i += bestLength;
    } else {
      PutLiteral(bits, data[i]);
      insert(i);
      ++i;
    }
  }
  // The end mark is needed even for empty data.
  PutLiteral(bits, 256);
  bits.Flush();
  // Adler-32 of the uncompressed bytes, stored high byte first. For the single byte 97 both sums
  // are 98, giving 0x00620062.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : data) {
    a = (a + byte) % 65521u;
    b = (b + a) % 65521u;
  }
  uint32_t adler = b << 16 | a;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
  return out;
}

// a is the left, b the upper and c the upper-left neighbour. Ties must resolve in the order a, b,
// c, because the decoder repeats this choice. With 10, 20 and 15 the estimate is 15 and c wins.
uint8_t Paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Each row with the PNG filter that leaves the smallest values, the usual heuristic.
std::vector<uint8_t> FilteredRows(const RgbImage& image) {
  const size_t stride = static_cast<size_t>(image.width) * 3;
  std::vector<uint8_t> out;
  out.reserve((stride + 1) * static_cast<size_t>(image.height));
  std::array<std::vector<uint8_t>, 5> tries;
  for (auto& t : tries) t.resize(stride);
  // Stands in for the row above the first one, which PNG defines as zeros.
  const std::vector<uint8_t> zeros(stride, 0);
  for (size_t y = 0; y < static_cast<size_t>(image.height); ++y) {
    const uint8_t* row = &image.pixels[y * stride];
    const uint8_t* up = y > 0 ? &image.pixels[(y - 1) * stride] : zeros.data();
    size_t best = 0;
    // The first filter always beats this start value, and on equal sums the lower filter number
    // stays.
    uint64_t bestSum = UINT64_MAX;
    for (size_t f = 0; f < tries.size(); ++f) {
      uint64_t sum = 0;
      for (size_t x = 0; x < stride; ++x) {
        // Three bytes back is the same colour channel of the pixel to the left. Neighbours come
        // from the unfiltered image, since the decoder has already restored them when it needs
        // them.
        int a = x >= 3 ? row[x - 3] : 0, b = up[x], c = x >= 3 ? up[x - 3] : 0;
        int predicted = f == 0 ? 0 : f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : Paeth(a, b, c);
        // The difference wraps modulo 256: 5 with a prediction of 10 is stored as 251, and the sum
        // counts it as 5.
        uint8_t v = static_cast<uint8_t>(row[x] - predicted);
        tries[f][x] = v;
        sum += v < 128 ? v : 256u - v;
      }
      if (sum < bestSum) {
        bestSum = sum;
        best = f;
      }
    }
    out.push_back(static_cast<uint8_t>(best));
    out.insert(out.end(), tries[best].begin(), tries[best].end());
  }
  return out;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& body) {
  PutU32(out, static_cast<uint32_t>(body.size()));
  // Kept as an index, since the inserts may move the buffer. The checksum covers type and body but
  // not the length.
  size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), body.begin(), body.end());
  PutU32(out, Crc32(&out[typeAt], out.size() - typeAt));
}

}  // namespace

std::vector<uint8_t> PngEncoder::Encode(const RgbImage& image) {
  // The sign tests come first, so that the casts to size_t see only positive values.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3) {
    return {};
  }
  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(image.width));
  PutU32(header, static_cast<uint32_t>(image.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", Zlib(FilteredRows(image)));
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace engine
