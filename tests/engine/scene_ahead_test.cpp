// Scenes built ahead and scene files parsed once: what opens is what a plain load opens,
// and a file changed or broken on disk is read as it now is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/data_error.h"
#include "engine/scene.h"
#include "engine/scene_shelf.h"
#include "tests/engine/test_classes.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;

// Everything a scene file sets, object by object, in scene order.
std::string Describe(const engine::Scene& scene) {
  // Two scenes count as equal when these texts match. Optional components are printed only where
  // present, so a missing or an extra one changes the text as well.
  std::ostringstream out;
  // Nine significant digits are enough to tell any two different floats apart.
  out.precision(9);
  for (const engine::GameObject* o : scene.objects()) {
    const engine::Transform& t = o->transform();
    out << o->name() << " <" << (o->parent() != nullptr ? o->parent()->name() : "") << "> " << o->tag() << ' '
        << o->activeSelf() << ' ' << t.position.x << ',' << t.position.y << ',' << t.position.z << ' ' << t.rotation
        << ' ' << t.scale.x << ',' << t.scale.y;
    if (o->sprite) out << " sprite " << o->sprite->image << ' ' << o->sprite->size.x << ' ' << o->sprite->order;
    if (o->text) out << " text " << o->text->text << ' ' << o->text->size;
    if (o->collider) out << " collider " << o->collider->radius << ' ' << o->collider->layer;
    if (o->clips) out << " clips " << o->clips->clips().size();
    if (o->particles) out << " particles " << o->particles->settings.maxParticles;
    if (o->button) out << " button " << o->button->onClick.size();
    for (const auto& b : o->behaviours()) out << " +" << b->classInfo().name;
    if (const auto* p = o->GetBehaviour<Probe>()) {
      // The target is given by name because the two scenes compared hold different objects, whose
      // addresses never match.
      out << " probe " << p->label << ' ' << (p->target != nullptr ? p->target->name() : "-") << ' ' << p->speed;
    }
    out << '\n';
  }
  return out.str();
}

// Steps frames until the scenes asked for are built (two steps each at most).
void BuildAhead(engine::HeadlessGame& game, std::initializer_list<const char*> names) {
  // The assertions in here leave only this helper, not the test that called it, so the callers
  // check ready() themselves.
  for (const char* name : names) game.engine->PrepareScene(name);
  // The limit turns a preparer that never finishes into a failed test instead of an endless loop.
  for (int i = 0; i < 16 && game.engine->preparer().waiting(); ++i) ASSERT_TRUE(game.Step());
  ASSERT_FALSE(game.engine->preparer().waiting());
}

class SceneOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run side by side out of each other's folders.
    dir = fs::temp_directory_path() / ("tolvarin-ahead-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "scenes");
    // A scene to have running while another is built. It has no behaviours, so it adds no entries
    // of its own to the journal.
    Write("first", R"({"objects": [{"name": "a"}]})");
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / "scenes" / (name + ".json")) << text;
  }
  std::unique_ptr<engine::HeadlessGame> Game() {
    // The journal is shared by all games in the process, so entries of an earlier one must go
    // before this one loads.
    Journal().clear();
    auto game = std::make_unique<engine::HeadlessGame>(RegisterTestClasses,
                                                       std::vector<std::string>{dir.string(), TOLVARIN_ENGINE_FIXTURES});
    // ASSERT_TRUE cannot be used here, because it returns without a value and this function
    // returns a game.
    EXPECT_TRUE(game->Load("first")) << game->engine->error();
    return game;
  }
  std::string File(const std::string& name) const { return (dir / "scenes" / (name + ".json")).string(); }
  fs::path dir;
};

TEST_F(SceneOnDisk, ABuiltAheadSceneIsTheSceneALoadBuildsAndWakesOnlyWhenOpened) {
  for (const char* scene : {"objects", "lifecycle", "physics", "clips", "layers", "routines"}) {
    SCOPED_TRACE(scene);
    engine::HeadlessGame plain = MakeGame();
    ASSERT_TRUE(plain.Load(scene)) << plain.engine->error();
    const std::string expected = Describe(*plain.engine->scene());
    // Copied, because the frames stepped next add to the same journal and Game() below clears it.
    const std::vector<std::string> plainSteps = Journal();
    plain.Step(3);
    const std::vector<std::string> plainRun = Journal();

    auto owned = Game();
    engine::HeadlessGame& ahead = *owned;
    BuildAhead(ahead, {scene});
    // A scene that takes clips from their own files is built when it opens.
    const bool clipFiles = std::string(scene) == "clips";
    // For "clips" nothing may be ready, yet the comparisons below must still hold, so the scene
    // then takes the ordinary way of being built.
    EXPECT_EQ(ahead.engine->preparer().ready(scene), !clipFiles);
    EXPECT_TRUE(Journal().empty()) << "no creation step runs before the scene opens";
    ASSERT_TRUE(ahead.Load(scene)) << ahead.engine->error();
    EXPECT_FALSE(ahead.engine->preparer().ready(scene)) << "a scene built ahead opens once";
    EXPECT_EQ(Describe(*ahead.engine->scene()), expected);
    EXPECT_EQ(Journal(), plainSteps);
    ahead.Step(3);
    // Three frames of updates are compared too, which would show a difference in behaviour that
    // the description leaves out.
    EXPECT_EQ(Journal(), plainRun);

    // Opened again, it is built again from the same parsed file: the same objects.
    ASSERT_TRUE(ahead.Load(scene)) << ahead.engine->error();
    EXPECT_EQ(Describe(*ahead.engine->scene()), expected);
  }
}

TEST_F(SceneOnDisk, AFileChangedOrBrokenAfterItWasBuiltAheadOpensAsItNowReads) {
  const char* good = R"({"objects": [{"name": "before", "behaviours": [{"class": "Probe", "fields": {"label": "x"}}]}]})";
  struct Case {
    const char* what;
    const char* now;  // the file when the scene is opened; nullptr: removed
    const char* object;
    // Exactly one of object and error is set in each case, and object alone decides below whether
    // the opening must succeed.
    const char* error;
  };
  const Case cases[] = {
      {"unchanged", good, "before", nullptr},
      {"changed", R"({"objects": [{"name": "after"}]})", "after", nullptr},
      {"broken", R"({"objects": [{"name": "after", "behaviours": [{"class": "Nope"}]}]})", nullptr,
       "/objects/0/behaviours/0/class: unknown class 'Nope'"},
      {"malformed", R"({"objects": [)", nullptr, "malformed JSON"},
      {"removed", nullptr, nullptr, "scenes/next.json: /: no such scene file in the assets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("next", good);
    auto owned = Game();
    engine::HeadlessGame& game = *owned;
    BuildAhead(game, {"next"});
    // The good version must be finished before the file changes; otherwise the cases would only
    // test a plain load.
    ASSERT_TRUE(game.engine->preparer().ready("next"));
    if (c.now != nullptr) Write("next", c.now);
    else fs::remove(File("next"));
    game.engine->LoadScene("next");
    // LoadScene only asks for the scene. The step opens it, and returns false if that fails.
    const bool opened = game.Step();
    EXPECT_EQ(opened, c.object != nullptr) << game.engine->error();
    if (c.object != nullptr) {
      EXPECT_NE(game.Find(c.object), nullptr);
      EXPECT_EQ(game.engine->scene()->name(), "next");
    } else {
      EXPECT_NE(game.engine->error().find(c.error), std::string::npos) << game.engine->error();
      // A removed file has no full path to report: its message names scenes/next.json relative to
      // the assets, as the table expects.
      if (c.now != nullptr) {
        EXPECT_NE(game.engine->error().find(File("next") + ": "), std::string::npos);
      }
      EXPECT_EQ(game.engine->scene()->name(), "first") << "the running scene stays";
    }
  }
}

TEST_F(SceneOnDisk, ABrokenSceneAskedForAheadFailsOnlyWhenOpenedNamingTheFile) {
  // An unknown class, a text cut off before its closing brackets, and a list where an object
  // belongs: each fails at a different stage of reading.
  for (const char* text : {R"({"objects": [{"name": "a", "behaviours": [{"class": "Nope"}]}]})",
                           R"({"objects": [{"name": "a"})", "[]"}) {
    SCOPED_TRACE(text);
    Write("broken", text);
    auto owned = Game();
    engine::HeadlessGame& game = *owned;
    game.engine->PrepareScene("broken");
    game.engine->PrepareScene("missing");
    // Enough frames to try both requests. Neither failure may stop the game or leave a message,
    // and both must leave the queue.
    ASSERT_TRUE(game.Step(6)) << game.engine->error();
    EXPECT_TRUE(game.engine->error().empty());
    EXPECT_FALSE(game.engine->preparer().waiting());
    EXPECT_FALSE(game.engine->preparer().ready("broken"));
    EXPECT_FALSE(game.Load("broken"));
    // A match at position 0 means the message begins with the file's path, followed by the place
    // within it.
    EXPECT_EQ(game.engine->error().rfind(File("broken") + ": /", 0), 0u) << game.engine->error();
    EXPECT_EQ(game.engine->scene()->name(), "first");
  }
}

TEST_F(SceneOnDisk, AFileIsParsedOnceUntilItReadsDifferently) {
  auto owned = Game();
  engine::HeadlessGame& game = *owned;
  engine::SceneShelf& shelf = game.engine->sceneShelf();
  Write("next", R"({"objects": [{"name": "a"}]})");
  const engine::SceneShelf::Parsed first = shelf.Get(*game.engine, "next");
  EXPECT_TRUE(first.fresh);
  const engine::SceneShelf::Parsed again = shelf.Get(*game.engine, "next");
  EXPECT_FALSE(again.fresh);
  // The same root, not marked fresh, shows that the second call handed back the earlier parse.
  EXPECT_EQ(again.root, first.root);
  // Same length, one letter changed: read as it now is.
  Write("next", R"({"objects": [{"name": "b"}]})");
  // The file's size is unchanged, so a check by size alone would return the old contents here.
  const engine::SceneShelf::Parsed changed = shelf.Get(*game.engine, "next");
  EXPECT_TRUE(changed.fresh);
  EXPECT_EQ((*changed.root)["objects"][0]["name"], "b");
  // A file that broke is not answered from before, and mended it parses again.
  Write("next", R"({"objects": [{"name": "b"})");
  EXPECT_THROW(shelf.Get(*game.engine, "next"), engine::DataError);
  Write("next", R"({"objects": [{"name": "b"}]})");
  // This text equals the last one that parsed, yet it counts as fresh: the failure in between
  // dropped the earlier parse.
  EXPECT_TRUE(shelf.Get(*game.engine, "next").fresh);
}

}  // namespace
}  // namespace enginetest
