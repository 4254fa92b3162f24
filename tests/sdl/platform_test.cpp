// Platform services of the SDL backend: capture, PNG, cache folder, preferences, language.
#include <atomic>
#include <map>
#include <optional>
#include <thread>

#include <SDL_image.h>

#include "engine/class_registry.h"
#include "engine/engine.h"
#include "engine/png_encoder.h"
#include "engine/routine.h"
#include "engine/sdl/system_locale.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

TEST(SdlPlatform, NothingToCaptureBeforeTheFirstFrame) {
  auto backend = sdltest::MakeBackend("capture0");
  ASSERT_TRUE(backend);
  // With no frame drawn yet there are no pixels to read, so the capture has to come back empty
  // instead of as a blank image.
  EXPECT_FALSE(backend->platform().CaptureScreen());
}

TEST(SdlPlatform, TheCaptureIsTheDrawnFrameAsPngWithoutAlpha) {
  auto backend = sdltest::MakeBackend("capture");
  ASSERT_TRUE(backend);
  engine::ClassRegistry registry;
  engine::Engine eng(*backend, registry, {{sdltest::Fixtures()}, 1});
  ASSERT_TRUE(eng.LoadSceneNow("screenshot")) << eng.error();
  // Has to be switched on before Frame, because the frame is kept as it is presented;
  // presentedFrame is checked further down.
  backend->KeepPresentedFrame(true);
  ASSERT_TRUE(eng.Frame());
  auto image = backend->platform().CaptureScreen();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 540);
  EXPECT_EQ(image->height, 960);
  // Three bytes a pixel and no padding between rows: 540 x 960 x 3 = 1555200. This is an ASSERT
  // because the pixels are indexed next.
  ASSERT_EQ(image->pixels.size(), 540u * 960u * 3u);
  // The frame read before presenting is the one kept at present.
  ASSERT_TRUE(backend->presentedFrame());
  // The corner shows the camera's background, #101830.
  EXPECT_EQ(image->pixels[0], 0x10);
  EXPECT_EQ(image->pixels[1], 0x18);
  EXPECT_EQ(image->pixels[2], 0x30);

  auto png = backend->platform().EncodePng(*image);
  ASSERT_TRUE(png);
  // A PNG opens with an eight byte signature whose second byte is the letter P. The size is
  // asserted first so that the index below stays inside the data.
  ASSERT_GT(png->size(), 8u);
  EXPECT_EQ((*png)[1], 'P');
  // SDL reads straight from the vector's memory without copying it, so png must outlive rw. The 1
  // passed to IMG_Load_RW makes it close rw, even when loading fails.
  SDL_RWops* rw = SDL_RWFromConstMem(png->data(), static_cast<int>(png->size()));
  SDL_Surface* back = IMG_Load_RW(rw, 1);
  ASSERT_NE(back, nullptr) << IMG_GetError();
  EXPECT_EQ(back->w, 540);
  EXPECT_EQ(back->h, 960);
  EXPECT_FALSE(SDL_ISPIXELFORMAT_ALPHA(back->format->format));
  SDL_FreeSurface(back);
}

// A window taller than the field: the picture is the whole screen, bars and all.
TEST(SdlPlatform, TheCaptureIsTheWholeScreenInATallWindow) {
  // The options are filled in by hand because this test needs its own window size. At 400 wide a
  // 9:16 field is about 711 high, so a 900 high window leaves roughly 189 rows for the bars, and a
  // capture of the field alone would fail the height check.
  engine::SdlBackendOptions o;
  o.font = TOLVARIN_TEST_FONT;
  o.dataDir = sdltest::TempDir("data-tall");
  o.pictureCacheDir = sdltest::TempDir("cache-tall");
  o.fixedFrameTime = 1.0f / 60.0f;
  o.pauseWhenInactive = false;
  o.windowWidth = 400;
  o.windowHeight = 900;
  std::string error;
  auto backend = engine::SdlBackend::Create(o, &error);
  ASSERT_TRUE(backend) << error;
  engine::ClassRegistry registry;
  engine::Engine eng(*backend, registry, {{sdltest::Fixtures()}, 1});
  ASSERT_TRUE(eng.LoadSceneNow("screenshot")) << eng.error();
  ASSERT_TRUE(eng.Frame());
  // Taken after the frame and before the capture, so a viewport that CaptureScreen changed to
  // reach the bars and did not put back shows up as a difference.
  SDL_Rect before;
  SDL_RenderGetViewport(backend->renderer(), &before);
  auto image = backend->platform().CaptureScreen();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 400);
  EXPECT_EQ(image->height, 900);
  SDL_Rect after;
  SDL_RenderGetViewport(backend->renderer(), &after);
  EXPECT_TRUE(before.x == after.x && before.y == after.y && before.w == after.w && before.h == after.h)
      << "the drawing's viewport is put back";
}

// The game's own PNG writer, read back by the image library: every pixel comes back, and
// the file says RGB without alpha. Noise defeats the matcher, flat sky and long repeats
// exercise its longest matches and farthest distances.
TEST(PngEncoder, PicturesComeBackPixelForPixelAsRgb) {
  // Builds a tightly packed RGB image, asking colour for each byte in storage order: channel, then
  // column, then row. A colour function with state, such as noise, therefore gives the same
  // picture on every run.
  auto make = [](int w, int h, auto colour) {
    engine::RgbImage image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * static_cast<size_t>(h) * 3)};
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        for (int c = 0; c < 3; ++c) image.pixels[(static_cast<size_t>(y) * w + x) * 3 + c] = colour(x, y, c);
      }
    }
    return image;
  };
  // A linear congruential generator with a fixed start, so a failure can be repeated. The unsigned
  // product wraps by design, and the byte comes from bits 16 to 23 because the low bits of such a
  // generator repeat after short periods.
  uint32_t seed = 12345;
  auto noise = [&seed](int, int, int) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  struct Case {
    const char* what;
    engine::RgbImage image;
  };
  std::vector<Case> cases;
  // The smallest image there is, with three different bytes, 7, 47 and 87, so swapped channels
  // would be noticed.
  cases.push_back({"one pixel", make(1, 1, [](int, int, int c) { return static_cast<uint8_t>(40 * c + 7); })});
  cases.push_back({"noise, odd width", make(37, 23, noise)});
  cases.push_back({"flat sky", make(540, 960, [](int, int, int c) { return static_cast<uint8_t>(0x10 + 8 * c); })});
  cases.push_back({"gradient with stars", make(301, 211, [](int x, int y, int c) {
                     return static_cast<uint8_t>((x * 7 + y * 3) % 97 == 0 ? 255 : (x + 2 * y + 50 * c) & 0xFF);
                   })});
  // The pattern starts over every 5000 pixels, which is 15000 bytes, and a row is 60000 bytes
  // long. The repeats thus lie far apart yet within the 32768 bytes deflate can look back.
  cases.push_back({"a stripe that repeats far apart", make(20000, 3, [](int x, int y, int c) {
                     return static_cast<uint8_t>((x % 5000) * 13 + y + c);
                   })});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<uint8_t> png = engine::PngEncoder::Encode(k.image);
    // 33 bytes are the signature (8) plus the whole IHDR chunk: length 4, type 4, data 13,
    // checksum 4. A real file has more after it.
    ASSERT_GT(png.size(), 33u);
    // IHDR's data begins at byte 16: width takes 16 to 19, height 20 to 23, bit depth 24, and
    // colour type 25, where 2 means RGB.
    EXPECT_EQ(png[25], 2) << "colour type RGB";
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SDL_Surface* back = IMG_Load_RW(rw, 1);
    ASSERT_NE(back, nullptr) << IMG_GetError();
    EXPECT_FALSE(SDL_ISPIXELFORMAT_ALPHA(back->format->format));
    // The loader may choose its own pixel layout, so the surface is brought to R, G, B byte order
    // before it is compared with the image's bytes.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(back);
    ASSERT_NE(rgb, nullptr);
    ASSERT_EQ(rgb->w, k.image.width);
    ASSERT_EQ(rgb->h, k.image.height);
    size_t wrong = 0;
    for (int y = 0; y < rgb->h; ++y) {
      // SDL may pad its rows: 37 pixels need 111 bytes but the pitch can be larger. The surface is
      // therefore stepped by pitch, while the expected image is stepped by width times three.
      const auto* row = static_cast<const uint8_t*>(rgb->pixels) + static_cast<size_t>(y) * rgb->pitch;
      for (size_t i = 0; i < static_cast<size_t>(rgb->w) * 3; ++i) {
        // Differences are counted and checked once at the end; an expectation for each byte could
        // print over a million failures for the flat sky.
        wrong += row[i] != k.image.pixels[static_cast<size_t>(y) * rgb->w * 3 + i];
      }
    }
    SDL_FreeSurface(rgb);
    EXPECT_EQ(wrong, 0u);
  }
  // The flat sky packs small; a broken image is refused.
  EXPECT_LT(engine::PngEncoder::Encode(cases[2].image).size(), 20000u);
  // Two by two pixels need 12 bytes and get 11, and the next image has no pixels at all. Refusal
  // is an empty result, which a caller has to check before writing a file.
  EXPECT_TRUE(engine::PngEncoder::Encode({2, 2, std::vector<uint8_t>(11)}).empty());
  EXPECT_TRUE(engine::PngEncoder::Encode({0, 0, {}}).empty());
}

TEST(SdlPlatform, TheCacheFolderIsTheXdgOneAndIsMade) {
  std::string base = sdltest::TempDir("xdg");
  // Stays set both while the backend is made and while TempCacheDir runs, so the test does not
  // depend on which of them reads it.
  setenv("XDG_CACHE_HOME", base.c_str(), 1);
  auto backend = sdltest::MakeBackend("cache");
  ASSERT_TRUE(backend);
  std::string dir = backend->platform().TempCacheDir();
  unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(dir, base + "/tolvarin");
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  EXPECT_TRUE(backend->platform().WriteFile(dir + "/x.bin", {1, 2, 3}));
  EXPECT_EQ(sdltest::ReadText(dir + "/x.bin"), std::string("\x01\x02\x03"));
}

TEST(SdlPlatform, PreferencesLiveInTheDataFolder) {
  std::string dir = sdltest::TempDir("prefs");
  engine::SdlBackendOptions o;
  o.font = TOLVARIN_TEST_FONT;
  // A folder inside the temporary one that the test does not make itself, so saving also depends
  // on the backend making it.
  o.dataDir = dir + "/data";
  o.fixedFrameTime = 1.0f / 60.0f;
  std::string error;
  {
    // The block ends this backend's life before the file is looked for and a second one is
    // started. No flush is called here: the value must be on disk once the backend is gone.
    auto backend = engine::SdlBackend::Create(o, &error);
    ASSERT_TRUE(backend) << error;
    backend->preferences().SetInt("testmode", 1);
    EXPECT_EQ(backend->preferencesFile(), dir + "/data/preferences.json");
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/data/preferences.json"));
  auto again = engine::SdlBackend::Create(o, &error);
  ASSERT_TRUE(again) << error;
  // The fallback 0 differs from the stored 1, so a value that was lost cannot pass for one that
  // was read.
  EXPECT_EQ(again->preferences().GetInt("testmode", 0), 1);
}

TEST(SdlPlatform, TheLanguageFollowsLangUnlessGiven) {
  // Copied into strings at once, because the pointer getenv gives may not survive the setenv and
  // unsetenv calls below.
  std::string saved = std::getenv("LANG") != nullptr ? std::getenv("LANG") : "";
  const char* lcAll = std::getenv("LC_ALL");
  std::string savedLcAll = lcAll != nullptr ? lcAll : "";
  // Both of these outrank LANG, so either one left set in the tester's shell would decide the
  // answer instead.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "ko_KR.UTF-8", 1);
  EXPECT_EQ(engine::SystemLanguage(), "ko");
  setenv("LANG", "en_US.UTF-8", 1);
  EXPECT_EQ(engine::SystemLanguage(), "en");
  setenv("LANG", "ko_KR.UTF-8", 1);
  {
    auto backend = sdltest::MakeBackend("lang");
    ASSERT_TRUE(backend);
    engine::Input input;
    // The language reaches the game through Input, which BeginFrame fills in; a backend that is
    // only created has not passed it on yet.
    backend->BeginFrame(input);
    EXPECT_EQ(input.language(), "ko");
  }
  // An empty copy stands for a variable that was not set, so it is removed and not set to an empty
  // string.
  if (saved.empty()) unsetenv("LANG"); else setenv("LANG", saved.c_str(), 1);
  if (!savedLcAll.empty()) setenv("LC_ALL", savedLcAll.c_str(), 1);
}

TEST(SdlPlatform, TheLanguageTakesTheFirstOfLcAllLcMessagesLangLanguage) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string language;
  };
  // The first variable that is set and not empty decides, even when it names no real language:
  // LC_MESSAGES=C gives en although LANG says Korean. Region, codeset and modifier are dropped, so
  // ko_KR.eucKR and ko@dict both give ko, and of a LANGUAGE list such as ja:ko the first entry
  // counts.
  const Case cases[] = {
      {{{"LC_ALL", "ko_KR.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "ko"},
      {{{"LC_MESSAGES", "C"}, {"LANG", "ko_KR.UTF-8"}}, "en"},
      {{{"LC_MESSAGES", "ko_KR.UTF-8"}, {"LANG", "en_GB.UTF-8"}, {"LANGUAGE", "en"}}, "ko"},
      {{{"LC_ALL", "POSIX"}, {"LANGUAGE", "ko"}}, "en"},
      {{{"LC_ALL", ""}, {"LANG", "ko_KR.eucKR"}}, "ko"},  // set but empty counts as unset
      {{{"LANGUAGE", "ko_KR:en_US"}}, "ko"},
      {{{"LANGUAGE", "ja:ko"}}, "ja"},
      {{{"LANG", "ko@dict"}}, "ko"},
      {{}, ""},  // nothing set: the system's own preference decides
  };
  for (const Case& c : cases) {
    // The lookup is passed in, so these cases leave the process's real environment alone. Like
    // getenv it answers null for a missing name; the pointers it gives belong to c.env, which
    // outlives the call.
    std::string got = engine::LanguageFromEnvironment([&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    std::string shown;
    for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
    EXPECT_EQ(got, c.language) << shown;
  }
}

// The real environment, and --lang over it, through the backend.
TEST(SdlPlatform, LcAllOverLangReachesTheGameAndTheOptionOverridesIt) {
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
  std::map<std::string, std::optional<std::string>> saved;
  // The optional tells a variable that was unset from one that was set but empty, so the loop at
  // the end can put back exactly what was there.
  for (const char* n : names) saved[n] = std::getenv(n) != nullptr ? std::optional<std::string>(std::getenv(n)) : std::nullopt;
  unsetenv("LC_MESSAGES");
  unsetenv("LANGUAGE");
  setenv("LC_ALL", "ko_KR.UTF-8", 1);
  setenv("LANG", "en_US.UTF-8", 1);
  EXPECT_EQ(engine::SystemLanguage(), "ko");
  // An empty option leaves the choice to the environment, where LC_ALL beats LANG and gives ko; en
  // given as the option beats both. The first pair spells out its type so that the list's type can
  // be deduced.
  for (const auto& [option, expected] : {std::pair<std::string, std::string>{"", "ko"}, {"en", "en"}}) {
    engine::SdlBackendOptions o;
    o.font = TOLVARIN_TEST_FONT;
    o.dataDir = sdltest::TempDir("lc-all-" + expected);
    o.fixedFrameTime = 1.0f / 60.0f;
    o.pauseWhenInactive = false;
    o.language = option;
    std::string error;
    auto backend = engine::SdlBackend::Create(o, &error);
    ASSERT_TRUE(backend) << error;
    engine::Input input;
    backend->BeginFrame(input);
    EXPECT_EQ(input.language(), expected) << "--lang '" << option << "'";
  }
  for (const auto& [n, v] : saved) {
    if (v) setenv(n.c_str(), v->c_str(), 1); else unsetenv(n.c_str());
  }
}

TEST(SdlPlatform, GameServicesAreTheLocalClientSavingNextToThePreferences) {
  auto backend = sdltest::MakeBackend("services");
  ASSERT_TRUE(backend);
  int answers = 0;
  bool result = false;
  // The answer does not come during this call but from Poll, hence 0 answers before it and 1
  // after. The callback writes to locals by reference, so it must run before the test returns.
  backend->gameServices().Authenticate([&](bool ok) {
    ++answers;
    result = ok;
  });
  backend->gameServices().ReportScore(5, "board", {});
  EXPECT_EQ(answers, 0);
  backend->gameServices().Poll();
  EXPECT_EQ(answers, 1);
  // The file is looked for only after this flush, so that a save still waiting to be written does
  // not make the test fail.
  backend->FlushSaves();
  EXPECT_TRUE(result);
  std::filesystem::path prefs = backend->preferencesFile();
  EXPECT_EQ(backend->localServices().path(), (prefs.parent_path() / "game_services.json").string());
  EXPECT_TRUE(std::filesystem::exists(backend->localServices().path()));
  // Nothing was stored under this name, so the fallback has to come back unchanged.
  EXPECT_FLOAT_EQ(backend->legacyStore().GetFloat("BestTime", 2.5f), 2.5f);
}

TEST(SdlBackendLifecycle, TheBackgroundPausesAndThePauseIsNotAFrame) {
  auto backend = sdltest::MakeBackend("lifecycle", /*fixedStep=*/false, /*pauseWhenInactive=*/true);
  ASSERT_TRUE(backend);
  // The game's clock is the test's: it only moves when the test says so.
  std::atomic<double> now{100.0};
  // The first function tells the time, the second stands in for sleeping: it moves the clock by
  // the seconds asked for and returns at once. The clock is atomic because the player thread moves
  // it too.
  backend->clock().SetTimeSource([&] { return now.load(); }, [&](double s) { now = now + s; });
  backend->clock().SetFrameLimit(0);
  engine::Input input;
  // Drops events left over from opening the window, so that the pause comes from the event pushed
  // below.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  // This first frame sets the starting time at 100.0; the 0.01 added next is what the second frame
  // has to measure.
  backend->BeginFrame(input);
  now = now + 0.01;
  SDL_Event e{};
  e.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_PushEvent(&e);
  std::atomic<bool> sawPause{false};
  // The return must come from another thread, since BeginFrame below stays inside the pause until
  // the foreground event arrives.
  std::thread player([&] {
    // Thirty seconds in another app, then back.
    for (int i = 0; i < 1000 && !backend->paused(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    sawPause = backend->paused();
    // The time away is added while the backend is still paused and before the event that ends the
    // pause; added later it could count as playing time.
    now = now + 30.0;
    SDL_Event back{};
    back.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&back);
  });
  float dt = backend->BeginFrame(input);
  player.join();
  EXPECT_TRUE(sawPause.load());
  EXPECT_FALSE(backend->paused());
  // Only the 10 ms played before leaving count, not the time away.
  EXPECT_NEAR(dt, 0.01f, 1e-4f);
}

}  // namespace
