/*
 * Cuts a picture's covered parts into blocks at three coarsenesses when it is built, then picks
 * the cheapest way to draw it at a given size. The cost is a fixed price per quad plus the screen
 * pixels blended.
 */
#include "engine/sdl/picture_cover.h"

#include "engine/sdl/covered_blocks.h"

namespace engine {

PictureCover::PictureCover(const PixelRuns& runs, int width, int height)
    : area_(static_cast<double>(width) * height) {
  // Fine blocks for a picture drawn large, coarse ones for one drawn small.
  constexpr int kBands[] = {CoveredBlocks::kBandRows, 32, 64};
  constexpr int kGaps[] = {CoveredBlocks::kJoinGap, 16, 32};
  for (size_t i = 0; i < cuts_.size(); ++i) {
    cuts_[i].blocks = CoveredBlocks::Of(runs, width, kBands[i], kGaps[i]);
    cuts_[i].area = CoveredBlocks::Share(cuts_[i].blocks, width, height) * area_;
  }
}

const std::vector<SDL_Rect>* PictureCover::Cheapest(double areaScale) const {
  // The whole picture as one quad is the price to beat, and a tie keeps it. For a 100 x 100
  // picture with 10 blocks covering 2000 pixels, scale 1 gives 10500 against 7000, so blocks win;
  // scale 0.25 gives 3000 against 5500, so it is drawn whole.
  double best = kQuadPixels + area_ * areaScale;
  const std::vector<SDL_Rect>* blocks = nullptr;
  for (const Cut& c : cuts_) {
    const double cost = kQuadPixels * static_cast<double>(c.blocks.size()) + c.area * areaScale;
    if (cost < best) {
      best = cost;
      blocks = &c.blocks;
    }
  }
  // Points into cuts_, so it is valid only while this object lives.
  return blocks;
}

}  // namespace engine
