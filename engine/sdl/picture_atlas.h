#pragma once

#include <cstddef>
#include <vector>

#include <SDL.h>

namespace engine {

// Small pictures sent to a GPU renderer share a few large textures (pages): drawn one
// after another, pictures of one page go to the renderer as one call, whatever their
// files and sizes (a wave of aliens is a score of sizes of a dozen files). Each picture
// sits in a slot with a rim of its own edge pixels, so smooth sampling at its edge
// reads what a texture of its own would give there (clamped), never a neighbour.
// Slots are kept on shelves of similar heights; a freed slot is taken again by a
// picture that fits it, and a page whose slots are all free goes unless it is one of the
// pages reserved.
class PictureAtlas {
 public:
  struct Slot {
    SDL_Texture* texture = nullptr;  // the page; nullptr: not placed
    SDL_Rect at{0, 0, 0, 0};         // the picture's pixels within it
    int side = 0;                    // the page's
  };

  // Pages of `side` x `side` pixels, at most `most` bytes of them.
  PictureAtlas(SDL_Renderer* renderer, int side, size_t most);
  ~PictureAtlas();
  PictureAtlas(const PictureAtlas&) = delete;
  PictureAtlas& operator=(const PictureAtlas&) = delete;

  static constexpr int kLargest = 256;  // a picture's longer side, to be placed at all
  static bool Fits(int w, int h) { return w > 0 && h > 0 && w <= kLargest && h <= kLargest; }
  // Copies `pixels` (ARGB8888) into a slot, making a page when none has room and `most`
  // allows one; a slot without a texture when it cannot.
  Slot Place(const SDL_Surface& pixels);
  // Makes pages until there are `pages` (within `most`); those stay when emptied. A new
  // page costs a software GL about as much as a large picture, so they are made early.
  void Reserve(int pages);
  // Whether placing a w x h picture would take a new page.
  bool NeedsPage(int w, int h);
  // Frees the slot; a page left empty is handed back to be destroyed (nullptr if none).
  SDL_Texture* Free(const Slot& slot);
  // Every page's texture, handed back to be destroyed; the atlas is empty after, and no
  // page stays reserved.
  std::vector<SDL_Texture*> TakePages();
  void SetMost(size_t most) { most_ = most; }
  size_t bytes() const { return pages_.size() * PageBytes(); }
  size_t PageBytes() const { return static_cast<size_t>(side_) * static_cast<size_t>(side_) * 4u; }
  int pages() const { return static_cast<int>(pages_.size()); }

 private:
  struct Gap {
    int x, w;
  };
  struct Shelf {
    int y = 0, h = 0;
    int end = 0;            // the first column never used
    std::vector<Gap> gaps;  // freed runs before `end`, by column
  };
  struct Page {
    SDL_Texture* texture = nullptr;
    std::vector<Shelf> shelves;  // top to bottom
    int top = 0;                 // the first row no shelf holds
    int slots = 0;
  };
  // Where a w x h slot (rim included) goes on `page`, taken when `take`; false when it
  // has no room.
  bool Find(Page& page, int w, int h, SDL_Point* at, bool take = true);
  static bool TakeFrom(Shelf& shelf, int w, int side, int* x);
  static void GiveBack(Shelf& shelf, int x, int w);
  bool Upload(SDL_Texture* page, const SDL_Surface& pixels, SDL_Point at);
  bool AddPage();

  SDL_Renderer* renderer_;
  int side_;
  size_t most_;
  size_t kept_ = 1;  // pages that stay when emptied
  std::vector<Page> pages_;
  std::vector<Uint32> rimmed_;  // a picture with its rim, on its way to its slot
};

}  // namespace engine
