// A scene's totals once its pools are filled: every copy counted with all it holds (and
// the pools inside it), so a scene whose items are each within their limits is still
// refused at load when the whole would not fit, with one error naming the total.
#include <filesystem>
#include <fstream>

#include "engine/data_limits.h"
#include "engine/scene.h"
#include "engine/scene_totals.h"
#include "tests/common/temp_dir.h"
#include "tests/game/game_fixture.h"

namespace gametest {
namespace {

engine::SceneTotals TotalsOf(const engine::Scene& scene) {
  std::vector<engine::GameObject*> roots;
  for (engine::GameObject* o : scene.objects()) {
    if (o->parent() == nullptr) roots.push_back(o);
  }
  return engine::SceneTotals::Of(roots);
}

class SceneTotalsTest : public GameTest {
 protected:
  // Loads `objects` (the JSON list) as a scene of its own.
  std::unique_ptr<engine::HeadlessGame> Open(const std::string& objects, bool* loaded) {
    const std::string root = testutil::FreshTempDir("tolvarin-totals-", std::to_string(++made_));
    std::filesystem::create_directories(root + "/scenes");
    std::ofstream(root + "/scenes/totals.json") << "{\"objects\": [" << objects << "]}";
    auto play = std::make_unique<engine::HeadlessGame>(game::RegisterGameClasses, std::vector<std::string>{root});
    *loaded = play->Load("totals");
    return play;
  }
  static std::string Pool(const std::string& name, const std::string& of, int amount, int records = 1) {
    std::string items;
    for (int i = 0; i < records; ++i) {
      items += (i ? "," : "") + std::string("{\"objectToPool\": \"") + of + "\", \"amountToPool\": " + std::to_string(amount) + "}";
    }
    return "{\"name\": \"" + name + "\", \"behaviours\": [{\"class\": \"ObjectPooler\", \"fields\": {\"itemsToPool\": [" +
           items + "]}}]}";
  }
  int made_ = 0;
};

// The counts are what the pools then make: the objects after the first frame.
TEST_F(SceneTotalsTest, CountsEveryCopyWithWhatItHoldsAndThePoolsInsideIt) {
  struct Case {
    const char* name;
    std::string objects;
    uint64_t objects_, copies, particles;
  };
  const std::string three = R"({"name": "tpl", "active": false, "particles": {"maxParticles": 7},
      "children": [{"name": "a"}, {"name": "b", "particles": {"maxParticles": 5}}]})";
  // A template that holds a pool of its own: each copy of it makes 2 copies of "tpl".
  const std::string holder = R"({"name": "holder", "active": false, "behaviours": [{"class": "ObjectPooler",
      "fields": {"itemsToPool": [{"objectToPool": "tpl", "amountToPool": 2}]}}]})";
  const Case cases[] = {
      {"no pools", three, 3, 0, 12},
      {"one pool", three + "," + Pool("pool", "tpl", 10), 3 + 1 + 30, 10, 12 * 11},
      {"two records", three + "," + Pool("pool", "tpl", 4, 2), 3 + 1 + 24, 8, 12 * 9},
      // The holder in the scene counts its own two copies too, as each copy of it does.
      {"a pool in a template", three + "," + holder + "," + Pool("pool", "holder", 5), 3 + (1 + 6) + 1 + 5 * (1 + 6),
       2 + 5 + 5 * 2,
       12 + 2 * 12 + 5 * 2 * 12},
  };
  for (const Case& c : cases) {
    bool loaded = false;
    auto play = Open(c.objects, &loaded);
    ASSERT_TRUE(loaded) << c.name << ": " << play->engine->error();
    engine::SceneTotals t = TotalsOf(*play->engine->scene());
    EXPECT_EQ(t.objects, c.objects_) << c.name;
    EXPECT_EQ(t.copies, c.copies) << c.name;
    EXPECT_EQ(t.particles, c.particles) << c.name;
    if (std::string(c.name) != "a pool in a template") {
      play->Step(1);  // the pools fill (copies of copies wait until they are shown)
      EXPECT_EQ(play->engine->scene()->objects().size(), c.objects_) << c.name;
    }
  }
}

TEST_F(SceneTotalsTest, AWholeOverItsLimitIsRefusedAtLoadNamingTheFileTheTotalAndTheLimit) {
  using engine::DataLimits;
  std::string systems;
  for (int i = 0; i < 30; ++i) {
    systems += std::string(i ? "," : "") + "{\"name\": \"s" + std::to_string(i) +
               "\", \"particles\": {\"burst\": 10000, \"maxParticles\": 10000}}";
  }
  std::string wide = R"({"name": "tpl", "active": false, "children": [)";
  for (int i = 0; i < 100; ++i) wide += std::string(i ? "," : "") + "{\"name\": \"c" + std::to_string(i) + "\"}";
  wide += "]}";
  const std::string looping = R"({"name": "tpl", "active": false, "behaviours": [{"class": "ObjectPooler",
      "fields": {"itemsToPool": [{"objectToPool": "tpl", "amountToPool": 1}]}}]})";
  struct Case {
    const char* name;
    std::string objects;
    std::string says;
  };
  const Case cases[] = {
      {"particles", systems, "the scene's particles all its systems can hold at once come to 300,000, over the limit of 200,000"},
      {"copies", "{\"name\": \"tpl\", \"active\": false}," + Pool("pool", "tpl", 1000, 11),
       "the scene's copies made by its pools come to 11,000, over the limit of 10,000"},
      {"objects", wide + "," + Pool("pool", "tpl", 500), "the scene's objects once its pools are filled come to 50,602, over the limit of 50,000"},
      {"endless", looping + "," + Pool("pool", "tpl", 1),
       "the scene's copies made by its pools come to endless (a pool copies an object that holds it), over the limit of 10,000"},
  };
  for (const Case& c : cases) {
    bool loaded = true;
    auto play = Open(c.objects, &loaded);
    EXPECT_FALSE(loaded) << c.name;
    const std::string& error = play->engine->error();
    EXPECT_NE(error.find("scenes/totals.json: /: " + c.says), std::string::npos) << c.name << ": " << error;
  }
  static_assert(DataLimits::kParticlesPerScene == 200000 && DataLimits::kPoolCopiesPerScene == 10000 &&
                DataLimits::kObjectsAfterPooling == 50000);
}

// The game's own scenes, far inside every total (the figures beside the limits).
TEST_F(SceneTotalsTest, TheGamesOwnScenesAreWellInsideEveryTotal) {
  uint64_t most[3] = {0, 0, 0};
  for (const char* scene : {"quillmoth", "ztoa", "start", "testmode"}) {
    engine::HeadlessGame play(game::RegisterGameClasses);
    ASSERT_TRUE(play.Load(scene)) << play.engine->error();
    engine::SceneTotals t = TotalsOf(*play.engine->scene());
    most[0] = std::max(most[0], t.objects);
    most[1] = std::max(most[1], t.copies);
    most[2] = std::max(most[2], t.particles);
  }
  std::printf("largest totals: objects %llu, copies %llu, particles %llu\n", static_cast<unsigned long long>(most[0]),
              static_cast<unsigned long long>(most[1]), static_cast<unsigned long long>(most[2]));
  EXPECT_LE(most[0] * 4, engine::DataLimits::kObjectsAfterPooling);
  EXPECT_LE(most[1] * 4, engine::DataLimits::kPoolCopiesPerScene);
  EXPECT_LE(most[2] * 4, engine::DataLimits::kParticlesPerScene);
}

}  // namespace
}  // namespace gametest
