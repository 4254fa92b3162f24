/*
 * Draws the service screens and toasts over a finished game frame, and takes the input while a
 * screen is open. Opening a screen or showing a toast just sets state; Advance runs the toast's
 * clock down, and Draw turns the state into pixels. Draw must set the scale and origin first,
 * because U, X and Text, and so every panel, row and badge, are measured with them. Rows come from
 * the game's ids or the catalog, joined with what the services have recorded. Shapes are built
 * from plain rectangles and one shared white disc texture tinted for each use.
 */
#include "engine/sdl/services_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>

namespace engine {

namespace {

// Even, so the four quarters that FillRounded cuts from the disc are exactly 128 pixels a side.
constexpr int kDiscSide = 256;
constexpr float kLogicalW = 540.0f;
constexpr float kLogicalH = 960.0f;

// The panel and its rows, in logical units.
constexpr float kPanelX = 24.0f, kPanelW = 492.0f, kPanelMargin = 40.0f;
constexpr float kPanelHead = 120.0f, kPanelFoot = 84.0f;  // title and subtitle; the closing hint
// 960 - 80 - 120 - 84 = 676 units for rows. A panel filled to this height is 880 tall and just
// touches both margins.
constexpr float kContentMax = kLogicalH - 2.0f * kPanelMargin - kPanelHead - kPanelFoot;
constexpr float kRowX = 44.0f, kRowW = 452.0f, kRowH = 100.0f, kRowMinH = 72.0f, kRowGap = 10.0f;

// Alpha of the black laid over the whole picture behind an open screen.
constexpr Uint8 kDim = 175;
// Seconds at the end of a toast's life during which it fades out.
constexpr float kToastFade = 0.4f;

}  // namespace

// The pointers are kept, not owned: the renderer, text cache, services and catalog must outlive
// the overlay.
ServicesOverlay::ServicesOverlay(SDL_Renderer* renderer, TextCache& texts, const LocalGameServices& services,
                                 const ServicesCatalog& catalog)
    : renderer_(renderer), texts_(&texts), services_(&services), catalog_(&catalog) {}

// Must run while the renderer still exists, since destroying an SDL renderer frees its textures
// too.
ServicesOverlay::~ServicesOverlay() {
  if (disc_ != nullptr) SDL_DestroyTexture(disc_);
}

// Replaces both lists at once; an empty list sends that screen back to the catalog's order.
void ServicesOverlay::SetKnownIds(std::vector<std::string> achievements, std::vector<std::string> leaderboards) {
  knownAchievements_ = std::move(achievements);
  knownLeaderboards_ = std::move(leaderboards);
}

// Any language other than "ko" gets the English text.
std::string ServicesOverlay::Say(const char* en, const char* ko) const { return language_ == "ko" ? ko : en; }

// There is no queue: a new toast replaces the current one and restarts the clock, and leaving out
// the second line clears the old one.
void ServicesOverlay::ShowToast(std::string line1, std::string line2, float seconds) {
  toast1_ = std::move(line1);
  toast2_ = std::move(line2);
  toastLeft_ = seconds;
}

void ServicesOverlay::ShowSaveProblem() {
  const char* en = "Progress cannot be saved";
  const char* ko = "진행 상황을 저장할 수 없습니다";
  if (language_ == "ko") {
    ShowToast(ko, en, kSaveProblemSeconds);
  } else {
    ShowToast(en, ko, kSaveProblemSeconds);
  }
}

// An empty path means the save failed. Otherwise the folder goes on the first line and the file
// name on the second.
void ServicesOverlay::ShowSaved(const std::string& savedPath) {
  if (savedPath.empty()) {
    ShowToast(Say("Could not save the picture", "사진을 저장하지 못했습니다"));
    return;
  }
  std::filesystem::path p(savedPath);
  std::string folder = p.parent_path().string();
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    // "~/Pictures" reads better than the full home path.
    std::string h = home;
    // The slash in the comparison keeps a sibling from matching: with HOME at /home/ann,
    // /home/ann/Pictures becomes ~/Pictures but /home/anna/Pictures stays whole. The equality test
    // covers a file saved directly in the home folder, shown as "~".
    if (folder == h || folder.rfind(h + "/", 0) == 0) folder = "~" + folder.substr(h.size());
  }
  ShowToast(language_ == "ko" ? folder + "에 저장했습니다" : "Saved to " + folder, p.filename().string());
}

void ServicesOverlay::ShowDownloaded(const std::string& name) {
  ShowToast(Say("Saved to your downloads", "다운로드 폴더에 저장했습니다"), name);
}

// With no screen open nothing is taken, so a toast alone never blocks the game. Closing happens on
// the press, so the release that follows finds the screen closed and is not taken here.
bool ServicesOverlay::HandleEvent(const SDL_Event& e) {
  if (!screen_) return false;
  switch (e.type) {
    case SDL_FINGERDOWN:
      Close();
      return true;
    case SDL_MOUSEBUTTONDOWN:
      // Mouse presses SDL makes up from touches were already counted as the touch.
      if (e.button.which != SDL_TOUCH_MOUSEID) Close();
      return true;
    case SDL_KEYDOWN:
      // Repeats are ignored so that a key held down since before the screen opened does not close
      // it at once. Other keys are still taken, without effect.
      if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && !e.key.repeat) Close();
      return true;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return true;
    default:
      // Events outside the input types listed, such as quit or window changes, go on to the caller
      // even while a screen is open.
      return false;
  }
}

void ServicesOverlay::Advance(float dt) {
  // Stops at exactly zero, which is what toastVisible tests for.
  if (toastLeft_ > 0.0f) toastLeft_ = std::max(0.0f, toastLeft_ - dt);
}

// Works on the magnitude and puts the sign back last, so halves round away from zero: 1234567
// gives 1235 ms and "1.235 s", while 61000000 gives "61 s" with no point.
std::string ServicesOverlay::FormatSeconds(int64_t score, const std::string& language) {
  // Round to milliseconds, then drop trailing zeros: 52500000 -> "52.5".
  bool negative = score < 0;
  // Adding one before negating keeps the lowest int64_t from overflowing, as its magnitude does
  // not fit the signed type.
  uint64_t magnitude = negative ? static_cast<uint64_t>(-(score + 1)) + 1u : static_cast<uint64_t>(score);
  uint64_t ms = (magnitude + 500u) / 1000u;
  std::string text = std::to_string(ms / 1000u);
  char frac[8];
  // The padding to three digits matters: 5 ms must become "005", or 1.005 seconds would read as
  // 1.5.
  std::snprintf(frac, sizeof frac, "%03u", static_cast<unsigned>(ms % 1000u));
  std::string f = frac;
  while (!f.empty() && f.back() == '0') f.pop_back();
  if (!f.empty()) text += "." + f;
  // A small negative score that rounds to zero prints "0 s", not "-0 s".
  if (negative && ms != 0) text = "-" + text;
  return language == "ko" ? text + "초" : text + " s";
}

// The day is that of the device's own time zone, so one timestamp can show different dates on
// different devices.
std::string ServicesOverlay::FormatDate(int64_t unixSeconds, const std::string& language) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  if (language == "ko") {
    // tm counts years from 1900 and months from zero, so 124, 0 and 5 print as 2024, 1 and 5.
    std::snprintf(buf, sizeof buf, "%d년 %d월 %d일", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  } else {
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  }
  return buf;
}

// The game's ids come first, or the catalog's if the game gave none, then recorded achievements
// found in neither place. With known ids a, b and records for b, c the rows are a, b, c. The set
// only guards the additions: an id repeated in the starting list stays repeated.
std::vector<std::string> ServicesOverlay::AchievementRows() const {
  std::vector<std::string> rows = knownAchievements_;
  if (rows.empty()) {
    for (const auto& e : catalog_->achievements()) rows.push_back(e.id);
  }
  std::set<std::string> listed(rows.begin(), rows.end());
  for (const auto& [id, a] : services_->achievements()) {
    if (listed.insert(id).second) rows.push_back(id);
  }
  return rows;
}

// Built like AchievementRows, with recorded bests as the additions. The order decides what is
// seen, as DrawLeaderboard shows only the first cards that fit.
std::vector<std::string> ServicesOverlay::LeaderboardRows() const {
  std::vector<std::string> rows = knownLeaderboards_;
  if (rows.empty()) {
    for (const auto& e : catalog_->leaderboards()) rows.push_back(e.id);
  }
  std::set<std::string> listed(rows.begin(), rows.end());
  for (const auto& [id, b] : services_->bests()) {
    if (listed.insert(id).second) rows.push_back(id);
  }
  return rows;
}

// ---- drawing ----

SDL_Texture* ServicesOverlay::Disc() {
  if (disc_ != nullptr) return disc_;
  // A white disc with a smooth rim (4 x 4 samples a pixel): corners and badges are cut
  // from it, scaled down, so every curve is anti-aliased.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kDiscSide, kDiscSide, 32, SDL_PIXELFORMAT_RGBA32);
  if (s == nullptr) return nullptr;
  auto* px = static_cast<Uint8*>(s->pixels);
  const float r = static_cast<float>(kDiscSide) * 0.5f;
  for (int y = 0; y < kDiscSide; ++y) {
    for (int x = 0; x < kDiscSide; ++x) {
      int inside = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          float dx = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f - r;
          float dy = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f - r;
          if (dx * dx + dy * dy <= r * r) ++inside;
        }
      }
      // Rows are stepped by the surface's pitch, which may be wider than four bytes a pixel.
      // RGBA32 fixes the byte order as red, green, blue, alpha on any machine.
      Uint8* p = px + y * s->pitch + x * 4;
      p[0] = p[1] = p[2] = 255;
      // Coverage becomes alpha: all 16 samples inside give 255, 8 give 127, none give 0. The
      // colour stays white so that a colour mod can tint it to any shade.
      p[3] = static_cast<Uint8>(inside * 255 / 16);
    }
  }
  disc_ = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (disc_ != nullptr) SDL_SetTextureBlendMode(disc_, SDL_BLENDMODE_BLEND);
  return disc_;
}

// Each length is rounded on its own, so U(a) + U(b) can differ by a pixel from U(a + b).
int ServicesOverlay::U(float logical) const { return static_cast<int>(std::lround(logical * scale_)); }

void ServicesOverlay::FillRect(int x, int y, int w, int h, Rgba c) {
  // Empty pieces are expected: FillRounded passes zero sizes when the corners use up a whole side.
  if (w <= 0 || h <= 0) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_Rect rect{x, y, w, h};
  SDL_RenderFillRect(renderer_, &rect);
}

void ServicesOverlay::FillRounded(int x, int y, int w, int h, int radius, Rgba c) {
  // Half the shorter side is the largest radius whose corners do not overlap; larger requests end
  // as a pill or circle.
  radius = std::clamp(radius, 0, std::min(w, h) / 2);
  SDL_Texture* disc = radius > 0 ? Disc() : nullptr;
  if (disc == nullptr) {
    FillRect(x, y, w, h, c);
    return;
  }
  // Three rects that never overlap (so the alpha stays even), and four quarter discs.
  FillRect(x + radius, y, w - 2 * radius, h, c);
  FillRect(x, y + radius, radius, h - 2 * radius, c);
  FillRect(x + w - radius, y + radius, radius, h - 2 * radius, c);
  // The disc is shared by every shape, so its tint and alpha must be set again before each use.
  SDL_SetTextureColorMod(disc, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(disc, c.a);
  constexpr int half = kDiscSide / 2;
  const SDL_Rect src[4] = {{0, 0, half, half}, {half, 0, half, half}, {0, half, half, half}, {half, half, half, half}};
  const SDL_Rect dst[4] = {{x, y, radius, radius},
                           {x + w - radius, y, radius, radius},
                           {x, y + h - radius, radius, radius},
                           {x + w - radius, y + h - radius, radius, radius}};
  for (int i = 0; i < 4; ++i) SDL_RenderCopy(renderer_, disc, &src[i], &dst[i]);
}

void ServicesOverlay::FillCircle(int cx, int cy, int radius, Rgba c) {
  if (radius <= 0) return;
  // With the radius at half the box all three rectangles are empty and just the quarter discs are
  // drawn. Without a disc texture it comes out as a square.
  FillRounded(cx - radius, cy - radius, 2 * radius, 2 * radius, radius, c);
}

void ServicesOverlay::FillQuad(const SDL_FPoint (&p)[4], Rgba c) {
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{p[i], SDL_Color{c.r, c.g, c.b, c.a}, SDL_FPoint{0.0f, 0.0f}};
  // Two triangles sharing the diagonal from corner 0 to 2, so the corners must be given in order
  // around the edge of a convex shape.
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
}

int ServicesOverlay::Text(const std::string& s, float linePx, bool bold, Rgba c, int x, int y, TextAlign align,
                          int maxWidth) {
  // Recorded before anything can fail, so drawnTexts lists what was asked for even if no glyphs
  // could be made.
  drawnTexts_.push_back(s);
  const TextCache::Entry* e = texts_->Get(s, linePx * scale_, bold, align);
  if (e == nullptr) return 0;
  // Made at a size step: draw at the size asked for, smaller still if it would not fit.
  float k = linePx * scale_ / e->lineHeight;
  float w = static_cast<float>(e->width) * k;
  // A maxWidth of 0 means no limit. Height shrinks by the same factor while the top stays at y, so
  // shortened text sits slightly higher in its line.
  if (maxWidth > 0 && w > static_cast<float>(maxWidth)) {
    k *= static_cast<float>(maxWidth) / w;
    w = static_cast<float>(maxWidth);
  }
  float h = static_cast<float>(e->height) * k;
  float left = align == TextAlign::Left    ? static_cast<float>(x)
               : align == TextAlign::Right ? static_cast<float>(x) - w
                                           : static_cast<float>(x) - w * 0.5f;
  SDL_Texture* texture = texts_->Texture(*e);
  // The width is still returned without a texture, so that whatever is placed beside the text
  // keeps its position.
  if (texture == nullptr) return static_cast<int>(std::lround(w));
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  SDL_FRect dst{left, static_cast<float>(y), w, h};
  SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
  return static_cast<int>(std::lround(w));
}

void ServicesOverlay::Draw(const SDL_Rect& viewport) {
  // Cleared before the early return, so toastBox and drawnTexts never describe something that has
  // gone from the screen.
  if (!toastVisible()) toastBox_.reset();
  drawnTexts_.clear();
  if (!screen_ && !toastVisible()) return;
  view_ = viewport;
  // From here on coordinates are relative to the picture's corner. The viewport is left set when
  // Draw returns.
  SDL_RenderSetViewport(renderer_, &view_);
  // Laid out for the portrait picture; a wider window centres it.
  scale_ = std::min(static_cast<float>(view_.h) / kLogicalH, static_cast<float>(view_.w) / kLogicalW);
  originX_ = (view_.w - static_cast<int>(std::lround(kLogicalW * scale_))) / 2;
  if (screen_) {
    FillRect(0, 0, view_.w, view_.h, {0, 0, 0, kDim});
    if (*screen_ == Screen::Achievements) {
      DrawAchievements();
    } else {
      DrawLeaderboard();
    }
  }
  // Drawn last, so a toast shows on top of an open screen.
  if (toastVisible()) DrawToast();
}

// Draws the panel, heading and closing hint, then hands back the logical y where the content
// begins. Callers must know their content height beforehand, as the panel lies underneath and is
// sized and centred from it.
float ServicesOverlay::DrawPanel(const std::string& title, const std::string& subtitle, float contentH) {
  // As tall as its content, centred; a faint outline lifts it off a dark game.
  float h = kPanelHead + contentH + kPanelFoot;
  float top = std::max(kPanelMargin, (kLogicalH - h) * 0.5f);
  const SvgTextureCache::Entry* picture =
      pictures_ != nullptr ? pictures_->Get(panelPicture_, static_cast<float>(U(kPanelW)), static_cast<float>(U(h)))
                           : nullptr;
  // The game's own panel, glass and rim, so the screen looks like part of the game; a
  // plain one where its picture cannot be drawn.
  const SDL_FRect dst{static_cast<float>(X(kPanelX)), static_cast<float>(U(top)), static_cast<float>(U(kPanelW)),
                      static_cast<float>(U(h))};
  if (picture == nullptr || !pictures_->Copy(*picture, dst)) {
    // One pixel larger on each side than the panel drawn over it, which leaves the outline
    // showing.
    FillRounded(X(kPanelX) - 1, U(top) - 1, U(kPanelW) + 2, U(h) + 2, U(24) + 1, {96, 108, 170, 200});
    FillRounded(X(kPanelX), U(top), U(kPanelW), U(h), U(24), {24, 28, 50, 250});
  }
  // The game's colours: a gold heading, captions in its pale blue.
  Text(title, 38.0f, true, kHeading, X(270), U(top + 30), TextAlign::Center, U(kPanelW - 64));
  if (!subtitle.empty()) {
    Text(subtitle, 20.0f, false, kCaption, X(270), U(top + 78), TextAlign::Center, U(kPanelW - 64));
  }
  Text(Say("Tap anywhere to close", "아무 곳이나 누르면 닫힙니다"), 18.0f, false, {140, 148, 186, 255}, X(270),
       U(top + h - 50), TextAlign::Center, U(kPanelW - 64));
  return top + kPanelHead;
}

void ServicesOverlay::DrawBadge(int cx, int cy, int r, bool unlocked) {
  float fr = static_cast<float>(r);
  // Maps offsets given in badge radii to pixels, so the mark keeps its proportions at any badge
  // size.
  auto at = [&](float dx, float dy) {
    return SDL_FPoint{static_cast<float>(cx) + dx * fr, static_cast<float>(cy) + dy * fr};
  };
  if (unlocked) {
    FillCircle(cx, cy, r, {245, 197, 66, 255});
    // A check mark: two thick strokes with a round joint.
    Rgba ink{40, 30, 8, 255};
    const float t = 0.1f;
    auto stroke = [&](SDL_FPoint a, SDL_FPoint b) {
      float dx = b.x - a.x, dy = b.y - a.y;
      // The lower limit avoids dividing by zero when both ends of a stroke meet.
      float len = std::max(1e-3f, std::sqrt(dx * dx + dy * dy));
      // A vector across the stroke, half its thickness long; t = 0.1 makes strokes a fifth of the
      // radius thick.
      float nx = -dy / len * t * fr, ny = dx / len * t * fr;
      SDL_FPoint q[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
      FillQuad(q, ink);
    };
    SDL_FPoint p0 = at(-0.42f, 0.02f), p1 = at(-0.12f, 0.32f), p2 = at(0.44f, -0.30f);
    stroke(p0, p1);
    stroke(p1, p2);
    // Fills the notch left where the two square-ended strokes meet at an angle.
    FillCircle(static_cast<int>(std::lround(p1.x)), static_cast<int>(std::lround(p1.y)),
               std::max(1, static_cast<int>(std::lround(t * fr))), ink);
  } else {
    Rgba face{64, 70, 104, 255};
    Rgba lock{150, 158, 196, 255};
    FillCircle(cx, cy, r, face);
    // A padlock: a ring for the shackle, its lower half hidden by the body.
    FillCircle(cx, cy - static_cast<int>(std::lround(0.12f * fr)), static_cast<int>(std::lround(0.30f * fr)), lock);
    // The order makes the ring: a smaller circle in the face colour cuts the hole in the
    // lock-coloured one, then the body covers the lower part of both.
    FillCircle(cx, cy - static_cast<int>(std::lround(0.12f * fr)), static_cast<int>(std::lround(0.18f * fr)), face);
    int bw = static_cast<int>(std::lround(0.84f * fr)), bh = static_cast<int>(std::lround(0.60f * fr));
    FillRounded(cx - bw / 2, cy - static_cast<int>(std::lround(0.08f * fr)), bw, bh,
                static_cast<int>(std::lround(0.12f * fr)), lock);
  }
}

void ServicesOverlay::DrawAchievements() {
  std::vector<std::string> rows = AchievementRows();
  const std::string title = Say("Achievements", "업적");
  if (rows.empty()) {
    float top = DrawPanel(title, "", 120.0f);
    Text(Say("No achievements yet", "아직 업적이 없습니다"), 24.0f, false, kNote, X(270), U(top + 44),
         TextAlign::Center, U(kRowW));
    return;
  }
  // Rows shrink (dropping descriptions) before any is left out.
  int n = static_cast<int>(rows.size());
  // Six rows would get 104.3 and are held at 100; seven get 686 / 7 - 10 = 88; nine would get 66.2
  // and are held at 72, where some no longer fit.
  float rowH = std::clamp((kContentMax + kRowGap) / static_cast<float>(n) - kRowGap, kRowMinH, kRowH);
  int fit = static_cast<int>((kContentMax + kRowGap) / (rowH + kRowGap));
  // When rows overflow, the last slot is given to the "more" line. With nine rows at 72, fit is
  // 686 / 82 = 8, so seven are drawn and the line says "and 2 more".
  int shown = n <= fit ? n : fit - 1;
  float contentH = static_cast<float>(n <= fit ? n : fit) * (rowH + kRowGap) - kRowGap;
  float rowsTop = DrawPanel(title, UnlockedLine(rows), contentH);
  for (int i = 0; i < shown; ++i) {
    DrawAchievementRow(rows[static_cast<size_t>(i)], rowsTop + static_cast<float>(i) * (rowH + kRowGap), rowH);
  }
  if (shown < n) {
    int more = n - shown;
    float top = rowsTop + static_cast<float>(shown) * (rowH + kRowGap);
    Text(language_ == "ko" ? "그 밖에 " + std::to_string(more) + "개" : "and " + std::to_string(more) + " more", 20.0f,
         false, kNote, X(270), U(top + rowH * 0.5f - 12), TextAlign::Center, U(kRowW));
  }
}

// Counts over the full list, including rows the screen had no room to draw.
std::string ServicesOverlay::UnlockedLine(const std::vector<std::string>& rows) const {
  int unlocked = 0;
  for (const std::string& id : rows) {
    auto it = services_->achievements().find(id);
    if (it != services_->achievements().end() && it->second.unlocked()) ++unlocked;
  }
  return language_ == "ko" ? std::to_string(rows.size()) + "개 중 " + std::to_string(unlocked) + "개 달성"
                           : std::to_string(unlocked) + " of " + std::to_string(rows.size()) + " unlocked";
}

void ServicesOverlay::DrawAchievementRow(const std::string& id, float top, float rowH) {
  const ServicesCatalog::Entry* named = catalog_->FindAchievement(id);
  auto it = services_->achievements().find(id);
  // Null when nothing has been recorded for this id, which DrawAchievementState shows as locked.
  const LocalGameServices::Achievement* a = it != services_->achievements().end() ? &it->second : nullptr;
  bool done = a != nullptr && a->unlocked();
  FillRounded(X(kRowX), U(top), U(kRowW), U(rowH), U(16), done ? Rgba{48, 54, 88, 255} : Rgba{36, 41, 68, 255});
  // Leaves at least 8 units above and below the badge: radius 28 in a 72 row, 30 from 76 upwards.
  DrawBadge(X(kRowX + 48), U(top + rowH * 0.5f), U(std::min(30.0f, rowH * 0.5f - 8.0f)), done);
  const int textX = X(kRowX + 96), textW = U(kRowW - 96 - 16);
  // Three lines need 92 units, so descriptions appear with up to six rows (100 each) and go from
  // seven on (88).
  bool described = rowH >= 92.0f && named != nullptr && !named->description.en.empty();
  // Title, description, state; without a description the two lines sit centred.
  float titleY = described ? top + 12 : top + rowH * 0.5f - 29;
  float stateY = described ? top + 70 : top + rowH * 0.5f + 4;
  const Rgba titleInk = done ? Rgba{255, 255, 255, 255} : Rgba{214, 218, 236, 255};
  // An id the catalog does not know is shown as it is.
  Text(named != nullptr ? named->title.In(language_) : id, 24.0f, true, titleInk, textX, U(titleY), TextAlign::Left,
       textW);
  if (described) {
    Text(named->description.In(language_), 18.0f, false, kNote, textX, U(top + 43), TextAlign::Left, textW);
  }
  DrawAchievementState(a, textX, stateY, textW);
}

void ServicesOverlay::DrawAchievementState(const LocalGameServices::Achievement* a, int x, float top, int w) {
  if (a != nullptr && a->unlocked()) {
    std::string date = FormatDate(a->unlockedAt, language_);
    Text(language_ == "ko" ? date + " 달성" : "Unlocked " + date, 17.0f, false, kUnlocked, x, U(top), TextAlign::Left,
         w);
  } else if (a != nullptr && a->percent > 0.0) {
    // Partial progress: the percentage and a thin bar.
    int pct = static_cast<int>(std::floor(a->percent));
    int label = Text(std::to_string(pct) + "%", 17.0f, false, kNote, x, U(top), TextAlign::Left, w);
    // The bar takes what the label leaves, ending at the same right edge for every row.
    int barX = x + label + U(10), barW = x + w - barX, barY = U(top + 8), barH = U(6);
    // The fill is at least as wide as it is high, so even tiny progress shows as a round dot.
    FillRounded(barX, barY, barW, barH, barH / 2, {64, 70, 104, 255});
    FillRounded(barX, barY, std::max(barH, static_cast<int>(std::lround(barW * a->percent / 100.0))), barH,
                barH / 2, {120, 170, 255, 255});
  } else {
    Text(Say("Locked", "잠김"), 17.0f, false, kNote, x, U(top), TextAlign::Left, w);
  }
}

void ServicesOverlay::DrawLeaderboard() {
  std::vector<std::string> rows = LeaderboardRows();
  const std::string title = Say("Leaderboard", "순위표");
  const std::string subtitle = Say("Your best on this device", "이 기기에서의 최고 기록");
  const Rgba white{255, 255, 255, 255}, grey{160, 168, 204, 255}, gold{245, 197, 66, 255};
  constexpr float kCardH = 220.0f, kCardGap = 16.0f;
  if (rows.empty()) {
    float top = DrawPanel(title, subtitle, 120.0f);
    Text(Say("No leaderboards yet", "아직 순위표가 없습니다"), 24.0f, false, grey, X(270), U(top + 44),
         TextAlign::Center, U(kRowW));
    return;
  }
  // Two cards fit: 692 / 236 = 2.9. Further leaderboards are left out without a "more" line.
  int shown = std::min(static_cast<int>(rows.size()),
                       std::max(1, static_cast<int>((kContentMax + kCardGap) / (kCardH + kCardGap))));
  float cardsTop = DrawPanel(title, subtitle, static_cast<float>(shown) * (kCardH + kCardGap) - kCardGap);
  for (int i = 0; i < shown; ++i) {
    const std::string& id = rows[static_cast<size_t>(i)];
    const ServicesCatalog::Entry* named = catalog_->FindLeaderboard(id);
    auto it = services_->bests().find(id);
    float top = cardsTop + static_cast<float>(i) * (kCardH + kCardGap);
    FillRounded(X(kRowX), U(top), U(kRowW), U(kCardH), U(18), {36, 41, 68, 255});
    Text(named != nullptr ? named->title.In(language_) : id, 26.0f, true, white, X(270), U(top + 22),
         TextAlign::Center, U(kRowW - 32));
    if (it == services_->bests().end()) {
      Text(Say("No time yet", "아직 기록이 없습니다"), 24.0f, false, grey, X(270), U(top + 100), TextAlign::Center,
           U(kRowW - 32));
      continue;
    }
    // The only player here holds first place.
    FillCircle(X(kRowX + 50), U(top + 114), U(24), gold);
    Text("1", 26.0f, true, {40, 30, 8, 255}, X(kRowX + 50), U(top + 98), TextAlign::Center, 0);
    const std::string score = scoreText_ ? scoreText_(it->second.score) : FormatSeconds(it->second.score, language_);
    // The limit keeps the score off the medal: 302 units centred on 270 start at 119, and the
    // medal's right edge is at 118.
    Text(score, 60.0f, true, white, X(270), U(top + 74), TextAlign::Center, U(kRowW - 150));
    std::string who = Say("Local player", "이 기기의 플레이어");
    Text(who + " · " + FormatDate(it->second.postedAt, language_), 18.0f, false, grey, X(270), U(top + 166),
         TextAlign::Center, U(kRowW - 32));
  }
}

// Measures both lines before drawing, because the ground has to be sized and painted under them.
void ServicesOverlay::DrawToast() {
  // Full until 0.4 seconds remain, then falling evenly: 0.1 seconds left gives 0.25.
  float alpha = std::min(1.0f, toastLeft_ / kToastFade);
  auto a = [&](int v) { return static_cast<Uint8>(std::lround(static_cast<float>(v) * alpha)); };
  const int maxW = U(500), padX = U(22), padY = U(14), gap = U(4);
  const TextCache::Entry* e1 = texts_->Get(toast1_, 21.0f * scale_, true, TextAlign::Center);
  const TextCache::Entry* e2 = toast2_.empty() ? nullptr : texts_->Get(toast2_, 17.0f * scale_, false, TextAlign::Center);
  auto widthOf = [&](const TextCache::Entry* e, float px) {
    // The same scaling as in Text, so the box matches the width the text will be drawn at.
    return e == nullptr ? 0 : static_cast<int>(std::lround(static_cast<float>(e->width) * px * scale_ / e->lineHeight));
  };
  int textW = std::min(maxW - 2 * padX, std::max(widthOf(e1, 21.0f), widthOf(e2, 17.0f)));
  int h1 = U(21.0f * 1.2f), h2 = e2 != nullptr ? U(17.0f * 1.2f) : 0;
  int w = textW + 2 * padX, h = 2 * padY + h1 + (e2 != nullptr ? gap + h2 : 0);
  // The bottom edge stays at 900, so a second line makes the box grow upwards.
  int x = X(270) - w / 2, y = U(900) - h;
  // Opaque enough that the game's own texts under it cannot be read through.
  constexpr int kGround = 250;
  FillRounded(x, y, w, h, std::min(h / 2, U(22)), {12, 14, 26, a(kGround)});
  toastBox_ = SDL_FRect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
  toastAlpha_ = static_cast<float>(a(kGround)) / 255.0f;
  // textW is also the limit passed to Text, so a line too long for the box shrinks to fit between
  // the paddings.
  Text(toast1_, 21.0f, true, {255, 255, 255, a(255)}, X(270), y + padY, TextAlign::Center, textW);
  if (e2 != nullptr) Text(toast2_, 17.0f, false, {176, 184, 220, a(255)}, X(270), y + padY + h1 + gap, TextAlign::Center, textW);
}

}  // namespace engine
