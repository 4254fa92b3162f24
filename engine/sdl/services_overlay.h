#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/sdl/svg_texture_cache.h"
#include "engine/sdl/text_cache.h"
#include "engine/services/local_game_services.h"
#include "engine/services/services_catalog.h"

namespace engine {

// The local client's own screens (achievements, leaderboard) and short notices (toasts),
// drawn by the SDL backend over the game's finished frame.
//
// While a screen is open it owns the pointer and the keys: every input event goes to it
// and none to the game, and a press anywhere or the back key / Escape closes it. The
// press that closes it is used up too. A toast takes no input.
class ServicesOverlay {
 public:
  using Screen = LocalGameServices::Screen;
  static constexpr float kToastSeconds = 2.5f;
  static constexpr float kSaveProblemSeconds = 6.0f;

  ServicesOverlay(SDL_Renderer* renderer, TextCache& texts, const LocalGameServices& services,
                  const ServicesCatalog& catalog);
  ~ServicesOverlay();
  ServicesOverlay(const ServicesOverlay&) = delete;
  ServicesOverlay& operator=(const ServicesOverlay&) = delete;

  void SetLanguage(std::string language) { language_ = std::move(language); }
  // The game's own way of writing a score; without it, FormatSeconds.
  void SetScoreText(std::function<std::string(int64_t)> scoreText) { scoreText_ = std::move(scoreText); }
  // The game's panel picture (a file), drawn behind the screens instead of a plain panel.
  void SetPanelPicture(SvgTextureCache& pictures, std::string file) {
    pictures_ = &pictures;
    panelPicture_ = std::move(file);
  }
  // The game's own ids, listed first and in this order, even before anything is earned.
  // Without them the catalog's order is used.
  void SetKnownIds(std::vector<std::string> achievements, std::vector<std::string> leaderboards);

  void Open(Screen screen) { screen_ = screen; }
  void Close() { screen_.reset(); }
  std::optional<Screen> screen() const { return screen_; }
  bool open() const { return screen_.has_value(); }

  void ShowToast(std::string line1, std::string line2 = "", float seconds = kToastSeconds);
  // That progress cannot be saved: the player's language first, the other one below.
  void ShowSaveProblem();
  // The notice for a shared picture: where it went, or that it could not be saved.
  void ShowSaved(const std::string& savedPath);
  // The same notice where the browser took the picture as a download.
  void ShowDownloaded(const std::string& name);
  bool toastVisible() const { return toastLeft_ > 0.0f; }
  const std::string& toastText() const { return toast1_; }
  // Where the last drawn toast was, in the picture's pixels, and how opaque its ground.
  std::optional<SDL_FRect> toastBox() const { return toastBox_; }
  float toastAlpha() const { return toastAlpha_; }

  // The texts the last drawn screen or toast showed, in order.
  const std::vector<std::string>& drawnTexts() const { return drawnTexts_; }

  // True when the event is the overlay's (a screen is open).
  bool HandleEvent(const SDL_Event& e);
  void Advance(float dt);
  // Draws over whatever is in the back buffer, inside the game's picture.
  void Draw(const SDL_Rect& viewport);

  // Scores are microseconds of survival: "52.5 s", at most three decimals.
  static std::string FormatSeconds(int64_t score, const std::string& language);
  static std::string FormatDate(int64_t unixSeconds, const std::string& language);

  // What the achievements screen lists, in order.
  std::vector<std::string> AchievementRows() const;
  std::vector<std::string> LeaderboardRows() const;

 private:
  struct Rgba {
    Uint8 r, g, b, a;
  };
  static constexpr Rgba kHeading{255, 224, 102, 255};  // the game's "NEW RECORD!"
  static constexpr Rgba kCaption{159, 180, 255, 255};  // the game's "SCORE" and "BEST"
  static constexpr Rgba kNote{160, 168, 204, 255};      // lines below a title
  static constexpr Rgba kUnlocked{245, 197, 66, 255};  // an achievement's unlocked date
  SDL_Texture* Disc();
  // The screens are laid out on a 540 x 960 portrait, centred and scaled to the picture.
  int U(float logical) const;  // a length
  int X(float logical) const { return originX_ + U(logical); }
  void FillRect(int x, int y, int w, int h, Rgba c);
  void FillRounded(int x, int y, int w, int h, int radius, Rgba c);
  void FillCircle(int cx, int cy, int radius, Rgba c);
  void FillQuad(const SDL_FPoint (&p)[4], Rgba c);
  // Text with its top at y; x is the left, centre or right edge by `align`. Shrunk to
  // `maxWidth` when wider. Returns the drawn width.
  int Text(const std::string& s, float linePx, bool bold, Rgba c, int x, int y, TextAlign align, int maxWidth);
  void DrawAchievements();
  // "2 of 5 unlocked".
  std::string UnlockedLine(const std::vector<std::string>& rows) const;
  void DrawAchievementRow(const std::string& id, float top, float rowH);
  // Unlocked (when), partly done (how far) or locked, on the line whose top is at `top`.
  void DrawAchievementState(const LocalGameServices::Achievement* a, int x, float top, int w);
  void DrawLeaderboard();
  void DrawToast();
  // Returns where the content starts.
  float DrawPanel(const std::string& title, const std::string& subtitle, float contentH);
  void DrawBadge(int cx, int cy, int radius, bool unlocked);
  std::string Say(const char* en, const char* ko) const;

  SDL_Renderer* renderer_;
  TextCache* texts_;
  const LocalGameServices* services_;
  const ServicesCatalog* catalog_;
  SDL_Texture* disc_ = nullptr;
  std::string language_ = "en";
  std::vector<std::string> knownAchievements_;
  std::vector<std::string> knownLeaderboards_;
  std::optional<Screen> screen_;
  std::string toast1_;
  std::string toast2_;
  float toastLeft_ = 0.0f;
  std::function<std::string(int64_t)> scoreText_;
  SvgTextureCache* pictures_ = nullptr;
  std::string panelPicture_;
  std::vector<std::string> drawnTexts_;
  std::optional<SDL_FRect> toastBox_;
  float toastAlpha_ = 0.0f;
  SDL_Rect view_{0, 0, 540, 960};
  float scale_ = 1.0f;
  int originX_ = 0;  // where logical x = 0 falls in a wider picture
};

}  // namespace engine
