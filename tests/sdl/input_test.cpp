// Events pushed into SDL's queue reach the engine's touches, back key and acceleration
// through the backend's BeginFrame.
#include "engine/class_registry.h"
#include "engine/engine.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

using engine::Input;
using engine::TouchPhase;

// The x and y are fractions of the window, as SDL gives them for fingers, not pixels: 0.25 across
// a 540-pixel window is pixel 135. SDL_PushEvent copies the event, so the local one may go out of
// scope at once.
void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  SDL_PushEvent(&e);
}

// Mouse events carry window pixels, unlike finger events. Passing SDL_TOUCH_MOUSEID as `which`
// makes the event look like one SDL derived from a touch.
void PushMouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

void PushMouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}

// A held key sends further SDL_KEYDOWN events that differ from the first press by the repeat flag
// alone, so a test for holding a key has to set it.
void PushKey(Uint32 type, SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  SDL_PushEvent(&e);
}

// Gives each test its own backend and Input. A test pushes events, calls Frame() to have them
// read, then checks input_; its expected pixels assume a window of 540 by 960.
class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = sdltest::MakeBackend("input");
    ASSERT_TRUE(backend_);
    // Making the backend can leave window events in the queue. They are dropped and one frame is
    // run, so the first Frame() of a test sees what that test pushed.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Frame();
  }
  // The reference is into input_, whose touches change with the next frame. Tests store the result
  // in a plain `auto t`, which copies it and keeps it valid for comparison.
  const std::vector<engine::Touch>& Frame() {
    backend_->BeginFrame(input_);
    return input_.touches();
  }
  std::unique_ptr<engine::SdlBackend> backend_;
  Input input_;
};

// With a window of 540 by 960, the finger goes down at (0.25 * 540, 0.5 * 960) = (135, 480) and
// moves to (0.5 * 540, 0.25 * 960) = (270, 240).
TEST_F(SdlInputTest, AFingerGoesThroughItsPhasesAtWindowPixels) {
  PushFinger(SDL_FINGERDOWN, 77, 0.25f, 0.5f);
  auto t = Frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].id, 0);
  EXPECT_EQ(t[0].phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(t[0].position.x, 135.0f);
  EXPECT_FLOAT_EQ(t[0].position.y, 480.0f);
  // No event was pushed, yet the touch must still be listed: a resting finger is reported as
  // Stationary in the frames between its events.
  t = Frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Stationary);
  PushFinger(SDL_FINGERMOTION, 77, 0.5f, 0.25f);
  t = Frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(t[0].position.x, 270.0f);
  EXPECT_FLOAT_EQ(t[0].position.y, 240.0f);
  PushFinger(SDL_FINGERUP, 77, 0.5f, 0.25f);
  t = Frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Ended);
  // The Ended touch is listed for one frame and must be gone in the next.
  EXPECT_TRUE(Frame().empty());
}

// A window taller than 9:16 is the picture, all of it: the view grows above and below the
// field, so a finger anywhere, up to the window's very edges, lands where it touches.
TEST(SdlInputTallWindow, FingersLandOnThePictureWhereTheyTouchTheWindow) {
  engine::SdlBackendOptions o;
  o.font = TOLVARIN_TEST_FONT;
  o.dataDir = sdltest::TempDir("data-input-tall");
  o.fixedFrameTime = 1.0f / 60.0f;
  o.pauseWhenInactive = false;
  o.windowWidth = 540;
  // At a width of 540, 9:16 would be 960 high, so this window has 210 extra rows that the picture
  // must fill instead of leaving bars.
  o.windowHeight = 1170;
  std::string error;
  auto backend = engine::SdlBackend::Create(o, &error);
  ASSERT_TRUE(backend) << error;
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  Input input;
  backend->BeginFrame(input);
  ASSERT_EQ(backend->screen().width, 540);
  ASSERT_EQ(backend->screen().height, 1170);
  SDL_Rect picture = engine::SdlBackend::ViewportFor(540, 1170);
  ASSERT_EQ(picture.y, 0);
  ASSERT_EQ(picture.h, 1170);
  // As each drawn frame leaves it.
  SDL_RenderSetViewport(backend->renderer(), &picture);
  SDL_FingerID id = 40;
  // The heights include both edges, 0 and 1170, and points 20 pixels inside them, where an offset
  // or a cut-off at the old field would show. Each is divided by 1170 because PushFinger takes
  // fractions.
  for (float y : {0.0f, 20.0f, 585.0f, 1150.0f, 1170.0f}) {
    PushFinger(SDL_FINGERDOWN, id, 0.5f, y / 1170.0f);
    backend->BeginFrame(input);
    ASSERT_EQ(input.touches().size(), 1u) << y;
    EXPECT_NEAR(input.touches()[0].position.x, 270.0f, 0.5f) << y;
    EXPECT_NEAR(input.touches()[0].position.y, y, 0.5f) << y;
    PushFinger(SDL_FINGERUP, id, 0.5f, y / 1170.0f);
    // Two frames are needed: the first reports the touch as Ended, the second drops it. With one,
    // the next round would count two touches.
    backend->BeginFrame(input);
    backend->BeginFrame(input);
    ++id;
  }
}

// SDL's finger ids can be any number, while the engine's are small and start at 0: here 1000
// becomes 0 and 2000 becomes 1.
TEST_F(SdlInputTest, FingersAreTrackedByIdAndFreedIdsAreReused) {
  PushFinger(SDL_FINGERDOWN, 1000, 0.1f, 0.9f);
  PushFinger(SDL_FINGERDOWN, 2000, 0.9f, 0.9f);
  auto t = Frame();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].id, 0);
  EXPECT_EQ(t[1].id, 1);
  PushFinger(SDL_FINGERUP, 1000, 0.1f, 0.9f);
  // This frame reports finger 1000 as Ended, after which its id 0 is free. Finger 3000 then takes
  // 0 but is listed after the older finger, so list position and id are not the same thing.
  Frame();
  PushFinger(SDL_FINGERMOTION, 2000, 0.8f, 0.9f);
  PushFinger(SDL_FINGERDOWN, 3000, 0.5f, 0.5f);
  t = Frame();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].id, 1);
  EXPECT_EQ(t[0].phase, TouchPhase::Moved);
  EXPECT_EQ(t[1].id, 0);
  EXPECT_EQ(t[1].phase, TouchPhase::Began);
}

// Both events are in the queue before the frame, yet the release must be held back for the
// following one; otherwise code that looks for Began would miss a quick tap.
TEST_F(SdlInputTest, ATapWithinOneFrameIsSeenDownThenUp) {
  PushFinger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
  PushFinger(SDL_FINGERUP, 5, 0.5f, 0.5f);
  auto t = Frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Began);
  t = Frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(Frame().empty());
}

// The mirror keeps y and turns x into 540 - x: 100 gives 440, and after the move 200 gives 340.
TEST_F(SdlInputTest, TheLeftButtonIsFingerZeroAndSpaceAddsItsMirrorImage) {
  PushMouseMotion(100, 700);
  PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 700);
  auto t = Frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].id, 0);
  EXPECT_EQ(t[0].phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(t[0].position.x, 100.0f);
  EXPECT_FLOAT_EQ(t[0].position.y, 700.0f);

  PushKey(SDL_KEYDOWN, SDLK_SPACE);
  t = Frame();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1].id, 1);
  EXPECT_EQ(t[1].phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(t[1].position.x, 440.0f);  // mirrored across x = 270
  EXPECT_FLOAT_EQ(t[1].position.y, 700.0f);

  // Holding Space (key repeat) adds nothing; moving the mouse moves both fingers.
  PushKey(SDL_KEYDOWN, SDLK_SPACE, true);
  PushMouseMotion(200, 650);
  t = Frame();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(t[0].position.x, 200.0f);
  EXPECT_EQ(t[1].phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(t[1].position.x, 340.0f);
  EXPECT_FLOAT_EQ(t[1].position.y, 650.0f);

  PushKey(SDL_KEYUP, SDLK_SPACE);
  PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 200, 650);
  t = Frame();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].phase, TouchPhase::Ended);
  EXPECT_EQ(t[1].phase, TouchPhase::Ended);
  EXPECT_TRUE(Frame().empty());
}

// The mirror finger needs no left finger beside it: x = 50 gives 540 - 50 = 490, and the
// unmirrored point must not appear as a second touch.
TEST_F(SdlInputTest, TheRightButtonAloneGivesTheMirrorFinger) {
  PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 50, 100);
  auto t = Frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_FLOAT_EQ(t[0].position.x, 490.0f);
  EXPECT_FLOAT_EQ(t[0].position.y, 100.0f);
  PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 50, 100);
  t = Frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Ended);
}

// SDL can send a mouse event for a touch as well as the finger event. Counting both would turn one
// finger into two touches.
TEST_F(SdlInputTest, MouseEventsMadeFromTouchesAreNotCountedAgain) {
  PushFinger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
  PushMouseMotion(270, 480, SDL_TOUCH_MOUSEID);
  PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 270, 480, SDL_TOUCH_MOUSEID);
  auto t = Frame();
  EXPECT_EQ(t.size(), 1u);
}

TEST_F(SdlInputTest, BackIsDownOnlyInTheFrameItWentDown) {
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  Frame();
  EXPECT_TRUE(input_.KeyDown(engine::Key::Back));
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE, true);
  Frame();
  EXPECT_FALSE(input_.KeyDown(engine::Key::Back));
  // Escape is released before the other key goes down, so the new press of Back comes from
  // SDLK_AC_BACK, which maps to the same engine key.
  PushKey(SDL_KEYUP, SDLK_ESCAPE);
  PushKey(SDL_KEYDOWN, SDLK_AC_BACK);
  Frame();
  EXPECT_TRUE(input_.KeyDown(engine::Key::Back));
  Frame();
  EXPECT_FALSE(input_.KeyDown(engine::Key::Back));
}

TEST_F(SdlInputTest, NoSensorMeansNoAccelerationAndThePlatformIsSdls) {
  Frame();
  // A machine with a sensor may report any value, so zero is expected just where there is none.
  if (!backend_->sdlInput().hasAccelerometer()) {
    EXPECT_EQ(input_.acceleration(), (engine::Vec3{0.0f, 0.0f, 0.0f}));
  }
  EXPECT_EQ(input_.platform(), SDL_GetPlatform());
}

// Here the engine's own Frame() makes the backend read the queue, so the event is pushed before
// it. The finger lands at (0.75 * 540, 0.25 * 960) = (405, 240).
TEST_F(SdlInputTest, TouchesReachTheEngine) {
  engine::ClassRegistry registry;
  engine::Engine eng(*backend_, registry, {{sdltest::Fixtures()}, 1});
  ASSERT_TRUE(eng.LoadSceneNow("screenshot")) << eng.error();
  PushFinger(SDL_FINGERDOWN, 42, 0.75f, 0.25f);
  ASSERT_TRUE(eng.Frame());
  ASSERT_EQ(eng.input().touchCount(), 1);
  EXPECT_EQ(eng.input().touches()[0].phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(eng.input().touches()[0].position.x, 405.0f);
  EXPECT_FLOAT_EQ(eng.input().touches()[0].position.y, 240.0f);
}

}  // namespace
