// A batch joins an earlier one of its texture, blending and clip only past batches none of
// whose quads it touches, so the frame's pixels are those of the calls sent one by one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sdl/batch_queue.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

using engine::BatchQueue;

struct Quads {
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  Quads& Add(float x, float y, float w, float h, SDL_Color c = {255, 255, 255, 255}) {
    const int at = static_cast<int>(vertices.size());
    vertices.push_back({{x, y}, c, {0.0f, 0.0f}});
    vertices.push_back({{x + w, y}, c, {1.0f, 0.0f}});
    vertices.push_back({{x + w, y + h}, c, {1.0f, 1.0f}});
    vertices.push_back({{x, y + h}, c, {0.0f, 1.0f}});
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(at + i);
    return *this;
  }
};

// Stand-ins: Add never looks into a texture.
SDL_Texture* const kA = reinterpret_cast<SDL_Texture*>(0x1000);
SDL_Texture* const kB = reinterpret_cast<SDL_Texture*>(0x2000);

std::string Order(const BatchQueue& q) {
  std::string s;
  for (const BatchQueue::Batch& b : q) {
    s += b.texture == kA ? 'A' : 'B';
    s += std::to_string(b.quads.size());
  }
  return s;
}

TEST(BatchQueue, JoinsAnEarlierBatchOnlyPastWhatItsQuadsDoNotTouch) {
  struct Case {
    const char* what;
    Quads middle;  // drawn from B between two draws from A
    Quads last;    // the second draw from A
    std::string order;
  };
  const Case cases[] = {
      {"apart", Quads().Add(100, 0, 10, 10), Quads().Add(0, 0, 10, 10), "A2B1"},
      {"over it", Quads().Add(0, 0, 10, 10), Quads().Add(5, 5, 10, 10), "A1B1A1"},
      {"a pixel apart", Quads().Add(0, 0, 10, 10), Quads().Add(11, 0, 10, 10), "A2B1"},
      {"edge to edge", Quads().Add(0, 0, 10, 10), Quads().Add(10, 0, 10, 10), "A1B1A1"},
      // The bounds meet; no two quads do.
      {"between its quads", Quads().Add(0, 0, 10, 10).Add(90, 90, 10, 10), Quads().Add(40, 40, 10, 10), "A2B2"},
      {"one of many touches", Quads().Add(0, 0, 10, 10), Quads().Add(50, 50, 5, 5).Add(8, 8, 5, 5), "A1B1A2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BatchQueue q;
    q.Add(kA, SDL_BLENDMODE_BLEND, nullptr, Quads().Add(200, 200, 4, 4).vertices,
          Quads().Add(200, 200, 4, 4).indices);
    q.Add(kB, SDL_BLENDMODE_BLEND, nullptr, c.middle.vertices, c.middle.indices);
    q.Add(kA, SDL_BLENDMODE_BLEND, nullptr, c.last.vertices, c.last.indices);
    EXPECT_EQ(Order(q), c.order);
  }
}

TEST(BatchQueue, JoinsOnlyTheSameBlendingAndClipAndKeepsTheIndicesOfWhatItJoins) {
  const Quads first = Quads().Add(0, 0, 4, 4), apart = Quads().Add(100, 100, 4, 4), later = Quads().Add(50, 0, 4, 4);
  const SDL_Rect field{0, 0, 64, 64}, same = field, other{0, 0, 32, 32};
  {
    BatchQueue q;
    q.Add(kA, SDL_BLENDMODE_BLEND, nullptr, first.vertices, first.indices);
    q.Add(kB, SDL_BLENDMODE_BLEND, nullptr, apart.vertices, apart.indices);
    q.Add(kA, SDL_BLENDMODE_ADD, nullptr, later.vertices, later.indices);
    EXPECT_EQ(q.size(), 3u);
  }
  {
    BatchQueue q;
    q.Add(kA, SDL_BLENDMODE_BLEND, &field, first.vertices, first.indices);
    q.Add(kB, SDL_BLENDMODE_BLEND, nullptr, apart.vertices, apart.indices);
    q.Add(kA, SDL_BLENDMODE_BLEND, &other, later.vertices, later.indices);
    q.Add(kA, SDL_BLENDMODE_BLEND, nullptr, later.vertices, later.indices);
    EXPECT_EQ(q.size(), 4u);
  }
  BatchQueue q;
  q.Add(kA, SDL_BLENDMODE_BLEND, &field, first.vertices, first.indices);
  q.Add(kB, SDL_BLENDMODE_BLEND, nullptr, apart.vertices, apart.indices);
  q.Add(kA, SDL_BLENDMODE_BLEND, &same, later.vertices, later.indices);
  ASSERT_EQ(q.size(), 2u);
  const BatchQueue::Batch& a = *q.begin();
  ASSERT_EQ(a.vertices.size(), 8u);
  ASSERT_EQ(a.indices.size(), 12u);
  // The joined quad's indices point at its own vertices.
  for (size_t i = 6; i < 12; ++i) EXPECT_GE(a.indices[i], 4) << i;
  EXPECT_EQ(a.vertices[static_cast<size_t>(a.indices[6])].position.x, 50.0f);
}

// Through a real GL renderer: a red square, a green one over part of it, and red again,
// once over the green and once beside it. Wherever the calls overlap the last drawn shows.
TEST(BatchQueue, SentThroughGlesTheFrameIsThatOfTheCallsInTheirOrder) {
  sdltest::GlesWindow gl("batch queue", 64, 32);
  if (gl.renderer == nullptr) GTEST_SKIP() << sdltest::GlesWindow::kNone;
  auto solid = [&](Uint32 argb) {
    SDL_Texture* t = SDL_CreateTexture(gl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
    std::vector<Uint32> px(16, argb);
    SDL_UpdateTexture(t, nullptr, px.data(), 16);
    return t;
  };
  SDL_Texture* red = solid(0xffff0000u);
  SDL_Texture* green = solid(0xff00ff00u);
  SDL_SetRenderDrawColor(gl.renderer, 0, 0, 0, 255);
  SDL_RenderClear(gl.renderer);
  BatchQueue q;
  const Quads a = Quads().Add(0, 0, 16, 16), b = Quads().Add(8, 8, 16, 16);
  const Quads over = Quads().Add(12, 12, 8, 8), beside = Quads().Add(40, 0, 8, 8);
  q.Add(red, SDL_BLENDMODE_BLEND, nullptr, a.vertices, a.indices);
  q.Add(green, SDL_BLENDMODE_BLEND, nullptr, b.vertices, b.indices);
  q.Add(red, SDL_BLENDMODE_BLEND, nullptr, over.vertices, over.indices);
  q.Add(red, SDL_BLENDMODE_BLEND, nullptr, beside.vertices, beside.indices);
  EXPECT_EQ(q.size(), 3u);
  q.Send(gl.renderer);
  EXPECT_EQ(q.size(), 0u);
  std::vector<Uint8> px(64u * 32u * 4u);
  SDL_RenderReadPixels(gl.renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(), 64 * 4);
  auto at = [&](int x, int y) {
    const Uint8* p = &px[(static_cast<size_t>(y) * 64u + static_cast<size_t>(x)) * 4u];
    return std::string(p[0] > 128 ? "r" : "") + (p[1] > 128 ? "g" : "");
  };
  EXPECT_EQ(at(4, 4), "r");     // the first red
  EXPECT_EQ(at(10, 10), "g");   // green over it
  EXPECT_EQ(at(14, 14), "r");   // red again over the green
  EXPECT_EQ(at(22, 22), "g");
  EXPECT_EQ(at(44, 4), "r");    // joined to the first red
  EXPECT_EQ(at(30, 28), "");
  SDL_DestroyTexture(red);
  SDL_DestroyTexture(green);
}

}  // namespace
