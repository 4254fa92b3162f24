/*
 * Packs small ARGB pictures into square pages, on shelves stacked from the top without holes.
 * Place finds room through Find and TakeFrom and sends the pixels with Upload; Free undoes this
 * through GiveBack, joining gaps, shelves and rows again. Find, TakeFrom and GiveBack count the
 * rim in their sizes, while a Slot describes the picture inside it. A shelf whose `end` is 0 is
 * empty and has no gaps.
 */
#include "engine/sdl/picture_atlas.h"

#include <algorithm>

namespace engine {

namespace {
constexpr int kRim = 1;
constexpr int kShelfStep = 8;  // shelf heights, in rows: a few sizes of one picture share one
}  // namespace

PictureAtlas::PictureAtlas(SDL_Renderer* renderer, int side, size_t most)
    : renderer_(renderer), side_(side), most_(most) {}

PictureAtlas::~PictureAtlas() {
  for (SDL_Texture* t : TakePages()) SDL_DestroyTexture(t);
}

std::vector<SDL_Texture*> PictureAtlas::TakePages() {
  std::vector<SDL_Texture*> out;
  for (Page& p : pages_) out.push_back(p.texture);
  pages_.clear();
  kept_ = 1;
  return out;
}

void PictureAtlas::Reserve(int pages) {
  // At least one page is kept even for a zero or negative request, so an atlas that empties does
  // not give up its last page.
  kept_ = std::max<size_t>(1, static_cast<size_t>(std::max(pages, 0)));
  while (static_cast<int>(pages_.size()) < pages && AddPage()) {
  }
}

bool PictureAtlas::AddPage() {
  // The limit counts the page about to be made: with 1024-pixel sides a page is 4 MiB, so 10 MiB
  // allows two.
  if (bytes() + PageBytes() > most_) return false;
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, side_, side_);
  if (t == nullptr) return false;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  pages_.push_back(Page{t, {}, 0, 0});
  return true;
}

PictureAtlas::Slot PictureAtlas::Place(const SDL_Surface& pixels) {
  // Upload copies raw 32-bit pixels into an ARGB8888 page, so another format has to be refused
  // here.
  if (!Fits(pixels.w, pixels.h) || pixels.format->format != SDL_PIXELFORMAT_ARGB8888) return {};
  const int w = pixels.w + 2 * kRim, h = pixels.h + 2 * kRim;
  SDL_Point at{0, 0};
  Page* page = nullptr;
  for (Page& p : pages_) {
    if (Find(p, w, h, &at)) {
      page = &p;
      break;
    }
  }
  if (page == nullptr) {
    if (!AddPage()) return {};
    page = &pages_.back();
    if (!Find(*page, w, h, &at)) return {};
  }
  const Slot slot{page->texture, {at.x + kRim, at.y + kRim, pixels.w, pixels.h}, side_};
  // Counted before the upload, because Free, which undoes a failed one, takes the count down
  // again.
  ++page->slots;
  if (!Upload(page->texture, pixels, at)) {
    if (SDL_Texture* gone = Free(slot)) SDL_DestroyTexture(gone);
    return {};
  }
  return slot;
}

// Runs the same search as Place without taking anything. It does not look at the byte limit, so
// true does not promise that a page can be made.
bool PictureAtlas::NeedsPage(int w, int h) {
  if (!Fits(w, h)) return false;
  SDL_Point at{0, 0};
  return std::none_of(pages_.begin(), pages_.end(),
                      [&](Page& p) { return Find(p, w + 2 * kRim, h + 2 * kRim, &at, false); });
}

bool PictureAtlas::Find(Page& page, int w, int h, SDL_Point* at, bool take) {
  // The shortest shelf tall enough, at most half as tall again, with room; else a new one.
  Shelf* best = nullptr;
  for (Shelf& s : page.shelves) {
    // A slot 20 rows high accepts shelves of 20 to 30 rows, one 10 high those of 10 to 18. The
    // slack is at least kShelfStep, so a shelf rounded up for a height still suits that height
    // later.
    if (s.h < h || s.h > h + std::max(kShelfStep, h / 2)) continue;
    if (best != nullptr && s.h >= best->h) continue;
    const bool room = s.end + w <= side_ || std::any_of(s.gaps.begin(), s.gaps.end(), [&](const Gap& g) { return g.w >= w; });
    if (room) best = &s;
  }
  if (best == nullptr) {
    // Rounded up to a whole step: 20 rows give a shelf of 24.
    const int sh = (h + kShelfStep - 1) / kShelfStep * kShelfStep;
    if (w > side_) return false;
    // An emptied shelf, cut to the height, or new rows below the last.
    auto empty = page.shelves.end();
    for (auto it = page.shelves.begin(); it != page.shelves.end(); ++it) {
      if (it->end == 0 && it->h >= sh && (empty == page.shelves.end() || it->h < empty->h)) empty = it;
    }
    if (empty == page.shelves.end() && page.top + sh > side_) return false;
    if (!take) return true;
    if (empty != page.shelves.end()) {
      // The rows left over become an empty shelf just below: 40 rows at y 0 cut to 24 leave 16 at
      // y 24. The insert can move the vector's storage, so `empty` is taken again from its result,
      // and its height is lowered only after the remainder was worked out from it.
      if (empty->h > sh) empty = page.shelves.insert(empty + 1, Shelf{empty->y + sh, empty->h - sh, 0, {}}) - 1;
      empty->h = sh;
      best = &*empty;
    } else {
      page.shelves.push_back(Shelf{page.top, sh, 0, {}});
      page.top += sh;
      best = &page.shelves.back();
    }
  }
  if (!take) return true;
  int x = 0;
  // This cannot fail: the shelf was either checked for room above or is empty with w no wider than
  // the page.
  TakeFrom(*best, w, side_, &x);
  *at = {x, best->y};
  return true;
}

bool PictureAtlas::TakeFrom(Shelf& shelf, int w, int side, int* x) {
  // The leftmost gap that is wide enough goes first; unused columns past `end` are taken only when
  // no gap will do.
  for (auto g = shelf.gaps.begin(); g != shelf.gaps.end(); ++g) {
    if (g->w < w) continue;
    *x = g->x;
    g->x += w;
    g->w -= w;
    if (g->w == 0) shelf.gaps.erase(g);
    return true;
  }
  if (shelf.end + w > side) return false;
  *x = shelf.end;
  shelf.end += w;
  return true;
}

void PictureAtlas::GiveBack(Shelf& shelf, int x, int w) {
  // Gaps stay sorted by column, which is what lets the joins below look only at direct neighbours.
  auto g = std::lower_bound(shelf.gaps.begin(), shelf.gaps.end(), x, [](const Gap& a, int v) { return a.x < v; });
  g = shelf.gaps.insert(g, Gap{x, w});
  // Joined with the runs either side, and given back to the shelf's end when it reaches it.
  if (auto next = g + 1; next != shelf.gaps.end() && g->x + g->w == next->x) {
    g->w += next->w;
    shelf.gaps.erase(next);
  }
  if (g != shelf.gaps.begin()) {
    auto prev = g - 1;
    if (prev->x + prev->w == g->x) {
      prev->w += g->w;
      g = shelf.gaps.erase(g) - 1;
    }
  }
  // With `end` 50 and a gap over columns 0 to 19, freeing 20 to 49 joins into one run of 50 and
  // `end` drops to 0, marking the shelf empty.
  if (g->x + g->w == shelf.end) {
    shelf.end = g->x;
    shelf.gaps.erase(g);
  }
}

SDL_Texture* PictureAtlas::Free(const Slot& slot) {
  auto page = std::find_if(pages_.begin(), pages_.end(), [&](const Page& p) { return p.texture == slot.texture; });
  if (slot.texture == nullptr || page == pages_.end()) return nullptr;
  // Slots sit at the top row of their shelf, and a shelf in use is never cut or moved, so the row
  // above the picture identifies it.
  const int y = slot.at.y - kRim;
  auto shelf = std::find_if(page->shelves.begin(), page->shelves.end(), [&](const Shelf& s) { return s.y == y; });
  if (shelf == page->shelves.end()) return nullptr;
  GiveBack(*shelf, slot.at.x - kRim, slot.at.w + 2 * kRim);
  if (shelf->end == 0) {
    // An empty shelf joins the empty ones beside it, to be cut again to any height.
    if (auto next = shelf + 1; next != page->shelves.end() && next->end == 0) {
      shelf->h += next->h;
      page->shelves.erase(next);
    }
    if (shelf != page->shelves.begin() && (shelf - 1)->end == 0) {
      (shelf - 1)->h += shelf->h;
      page->shelves.erase(shelf);
    }
  }
  // Empty shelves at the bottom give their rows back.
  while (!page->shelves.empty() && page->shelves.back().end == 0) {
    page->top = page->shelves.back().y;
    page->shelves.pop_back();
  }
  // The page is handed back only when its last slot went and more pages exist than are kept.
  if (--page->slots > 0 || pages_.size() <= kept_) return nullptr;
  SDL_Texture* gone = page->texture;
  pages_.erase(page);
  return gone;
}

bool PictureAtlas::Upload(SDL_Texture* page, const SDL_Surface& pixels, SDL_Point at) {
  // The picture inside a rim of its own edge pixels, sent in one update.
  const int w = pixels.w + 2 * kRim, h = pixels.h + 2 * kRim;
  rimmed_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    // The clamp repeats the edge rows: for a picture 3 rows high the five rows read 0, 0, 1, 2, 2.
    const int sy = std::clamp(y - kRim, 0, pixels.h - 1);
    const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels.pixels) +
                                                      static_cast<ptrdiff_t>(sy) * pixels.pitch);
    Uint32* dst = &rimmed_[static_cast<size_t>(y) * static_cast<size_t>(w)];
    dst[0] = src[0];
    std::copy(src, src + pixels.w, dst + kRim);
    dst[w - 1] = src[pixels.w - 1];
  }
  const SDL_Rect to{at.x, at.y, w, h};
  return SDL_UpdateTexture(page, &to, rimmed_.data(), w * 4) == 0;
}

}  // namespace engine
