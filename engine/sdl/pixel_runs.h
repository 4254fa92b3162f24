#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <SDL.h>

namespace engine {

// The spans of each row of a picture that hold any colour (alpha above 0). Painting
// walks only these, which for scattered stars or a ring is a small part of the picture.
class PixelRuns {
 public:
  struct Span {
    uint16_t begin;
    uint16_t end;  // one past the last pixel
  };

  // Of an ARGB8888 surface. Gaps of up to `kJoinGap` clear pixels stay inside a span: a
  // clear pixel costs less to look at than a span to start.
  static std::shared_ptr<const PixelRuns> Of(const SDL_Surface& surface);
  static constexpr int kJoinGap = 8;

  int height() const { return static_cast<int>(rowStart_.size()) - 1; }
  const Span* RowBegin(int y) const { return spans_.data() + rowStart_[static_cast<size_t>(y)]; }
  const Span* RowEnd(int y) const { return spans_.data() + rowStart_[static_cast<size_t>(y) + 1]; }
  size_t spanCount() const { return spans_.size(); }

 private:
  std::vector<uint32_t> rowStart_;  // height + 1 entries into spans_
  std::vector<Span> spans_;
};

}  // namespace engine
