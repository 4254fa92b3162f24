/*
 * Writes small scene files into a temporary asset folder, loads them in a headless game and checks
 * either the objects that result or the error. An error reads as the file's path, the JSON path
 * inside it and the reason, joined by colons, and the tests look for these parts in the text. A
 * direct Load reports failure by its return value, while LoadScene only makes a request, whose
 * result comes from the next Step. In both cases a scene that is already running stays in place
 * until its successor has been built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/engine/test_classes.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;

// Writes one scene file into a fresh asset folder (beside the fixture pictures).
class SceneLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name joins process id and test name, so tests running at the same time do not overwrite
    // each other's files.
    dir = fs::temp_directory_path() / ("tolvarin-load-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "scenes");
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& name, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before a load reads it. An existing file of that name is replaced.
    std::ofstream(dir / "scenes" / (name + ".json")) << text;
  }
  fs::path dir;
};

// The numbers sit just past different limits. 1e400 does not fit a double, so the parser itself
// stops with "number overflow"; 1e39 fits a double but not a float, whose largest value is about
// 3.4e38, so a later range check must catch it. Whole numbers are checked before they are
// narrowed: cut to 32 bits, 4294967296 would turn into 0 and 18446744073709551615 into -1, and
// both would pass as ordinary values.
TEST_F(SceneLoadTest, EveryKindOfMistakeStopsTheLoadNamingFileAndPlace) {
  struct Case {
    const char* what;
    const char* json;
    // List entries count from 0, so /objects/2 is the third object. For something missing, the
    // path is either that of the object that lacks it, as for "name" and "arg", or that of the
    // absent key itself, as for the shade's color.
    const char* path;     // JSON path in the message
    const char* message;  // part of the message
  };
  // In the last case "l0" is the first layer and the list adds l1 to l31. Entry 29, l30, is the
  // 31st layer and still fits; entry 30, l31, is the 32nd and is the one the path names. In the
  // first case the text ends after a complete object, so the path points to that object as the
  // last thing read.
  const Case cases[] = {
      {"malformed", R"({"objects": [ {"name": "a"} )", "/objects/0", "malformed JSON"},
      // Numbers: beyond a double, beyond a float, beyond 32 bits, beyond a field's limit.
      {"beyond a double", R"({"objects": [{"name": "a", "rotation": 1e400}]})", "/objects/0/rotation",
       "number overflow"},
      {"beyond a float", R"({"objects": [{"name": "a", "rotation": 1e39}]})", "/objects/0/rotation",
       "within float range"},
      {"int beyond 32 bits", R"({"objects": [{"name": "a", "sprite": {"order": 5000000000}}]})",
       "/objects/0/sprite/order", "from -2147483648 to 2147483647"},
      {"field int beyond 32 bits",
       R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe", "fields": {"count": 18446744073709551615}}]}]})",
       "/objects/0/behaviours/0/fields/count", "from -2147483648 to 2147483647"},
      {"field float beyond a float",
       R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe", "fields": {"speed": -1e39}}]}]})",
       "/objects/0/behaviours/0/fields/speed", "within float range"},
      {"emission rate", R"({"objects": [{"name": "a", "particles": {"rate": 1e10}}]})", "/objects/0/particles/rate",
       "from 0 to 10000"},
      {"burst", R"({"objects": [{"name": "a", "particles": {"burst": 50000000}}]})", "/objects/0/particles/burst",
       "from 0 to 10000"},
      {"negative size", R"({"objects": [{"name": "a", "particles": {"maxParticles": -1}}]})",
       "/objects/0/particles/maxParticles", "from 0 to 10000"},
      {"camera height", R"({"objects": [{"name": "a", "camera": {"halfHeight": 0}}]})", "/objects/0/camera/halfHeight",
       "above 0"},
      {"shade without a colour", R"({"objects": [{"name": "a", "camera": {"outsideShade": {"order": 3}}}]})",
       "/objects/0/camera/outsideShade/color", "missing"},
      {"shade order not whole",
       R"({"objects": [{"name": "a", "camera": {"outsideShade": {"color": "#00000080", "order": 0.5}}}]})",
       "/objects/0/camera/outsideShade/order", "expected a whole number"},
      {"clip key beyond a double",
       R"({"objects": [{"name": "a", "clips": {"c": {"length": 1, "tracks": [{"property": "scale", "keys": [[0, 1e999]]}]}}}]})",
       "/objects/0/clips/c/tracks/0/keys/0/1", "number overflow"},
      {"event argument beyond 32 bits",
       R"({"objects": [{"name": "a", "clips": {"c": {"length": 1, "events": [{"time": 0, "op": "SetActive", "arg": 4294967296}]}}}]})",
       "/objects/0/clips/c/events/0/arg", "from -2147483648 to 2147483647"},
      {"not an object", R"([1, 2])", "/", "a scene file holds a JSON object"},
      {"unknown key", R"({"objects": [{"name": "a", "colour": 1}]})", "/objects/0/colour", "unknown key 'colour'"},
      {"no name", R"({"objects": [{"tag": "x"}]})", "/objects/0", "needs a \"name\""},
      {"unknown class", R"({"objects": [{"name": "a", "behaviours": [{"class": "Nope"}]}]})",
       "/objects/0/behaviours/0/class", "unknown class 'Nope'"},
      {"unknown field", R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe", "fields": {"speeed": 1}}]}]})",
       "/objects/0/behaviours/0/fields/speeed", "has no field 'speeed'"},
      {"wrong type", R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe", "fields": {"speed": "fast"}}]}]})",
       "/objects/0/behaviours/0/fields/speed", "expected a number"},
      {"fraction for int", R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe", "fields": {"count": 1.5}}]}]})",
       "/objects/0/behaviours/0/fields/count", "expected a whole number"},
      {"missing object", R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe", "fields": {"target": "ghost"}}]}]})",
       "/objects/0/behaviours/0/fields/target", "no object named 'ghost'"},
      {"ambiguous object",
       R"({"objects": [{"name": "b"}, {"name": "b"}, {"name": "a", "behaviours": [{"class": "Probe", "fields": {"target": "b"}}]}]})",
       "/objects/2/behaviours/0/fields/target", "more than one object is named 'b'"},
      {"unknown operation",
       R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe"}], "button": {"onClick": [{"target": "a", "op": "Jump"}]}}]})",
       "/objects/0/button/onClick/0/op", "no behaviour on 'a' has an operation 'Jump'"},
      {"missing argument",
       R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe"}], "button": {"onClick": [{"target": "a", "op": "Mark"}]}}]})",
       "/objects/0/button/onClick/0", "needs an \"arg\""},
      {"unknown event operation",
       R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe"}], "clips": {"c": {"length": 1, "events": [{"time": 1, "op": "End"}]}}}]})",
       "/objects/0/clips/c/events/0/op", "has an operation 'End'"},
      {"show without a value",
       R"({"objects": [{"name": "a", "button": {"onClick": [{"target": "a", "op": "SetActive"}]}}]})",
       "/objects/0/button/onClick/0", "needs an \"arg\" (1 shows, 0 hides)"},
      {"event past the end", R"({"objects": [{"name": "a", "clips": {"c": {"length": 1, "events": [{"time": 2, "op": "Ping"}]}}}]})",
       "/objects/0/clips/c/events/0/time", "within the clip"},
      {"track to nowhere", R"({"objects": [{"name": "a", "clips": {"c": {"length": 1, "tracks": [{"path": "hat", "property": "scale", "keys": [[0, 1]]}]}}}]})",
       "/objects/0/clips/c/tracks/0/path", "no object at 'hat'"},
      {"missing picture", R"({"objects": [{"name": "a", "sprite": {"image": "pictures/none.svg"}}]})",
       "/objects/0/sprite/image", "missing asset 'pictures/none.svg'"},
      {"escaping path", R"({"objects": [{"name": "a", "sprite": {"image": "../secret.svg"}}]})",
       "/objects/0/sprite/image", "must be relative to the assets folder"},
      {"bad colour", R"({"objects": [{"name": "a", "sprite": {"color": "#12345"}}]})", "/objects/0/sprite/color",
       "expected a colour"},
      {"round not a flag", R"({"objects": [{"name": "a", "sprite": {"round": "yes"}}]})", "/objects/0/sprite/round",
       "expected true or false"},
      {"in the field not a flag", R"({"objects": [{"name": "a", "inField": 1}]})", "/objects/0/inField",
       "expected true or false"},
      {"hits without a layer", R"({"objects": [{"name": "a", "collider": {"hits": ["x"]}}]})",
       "/objects/0/collider/hits", "only a collider with a \"layer\""},
      {"hits not a list", R"({"objects": [{"name": "a", "collider": {"layer": "a", "hits": "x"}}]})",
       "/objects/0/collider/hits", "expected a list of layer names"},
      {"empty layer", R"({"objects": [{"name": "a", "collider": {"layer": ""}}]})", "/objects/0/collider/layer",
       "not empty"},
      {"too many layers",
       R"({"objects": [{"name": "a", "collider": {"layer": "l0", "hits": ["l1", "l2", "l3", "l4", "l5", "l6", "l7",
           "l8", "l9", "l10", "l11", "l12", "l13", "l14", "l15", "l16", "l17", "l18", "l19", "l20", "l21", "l22",
           "l23", "l24", "l25", "l26", "l27", "l28", "l29", "l30", "l31"]}}]})",
       "/objects/0/collider/hits/30", "at most 31 contact layers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same file is overwritten for each case.
    Write("broken", c.json);
    // A new game for each case, so that the message and the missing scene can come only from this
    // load.
    engine::HeadlessGame game(RegisterTestClasses, {dir.string(), TOLVARIN_ENGINE_FIXTURES});
    EXPECT_FALSE(game.Load("broken"));
    const std::string& error = game.engine->error();
    // The closing ": " pins the end of the path: a message about /objects/0/name would not pass
    // for one about /objects/0.
    EXPECT_NE(error.find((dir / "scenes" / "broken.json").string() + ": " + c.path + ": "), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // Nothing was loaded before in this game, so a failed load must leave no scene at all, not a
    // half-built one.
    EXPECT_EQ(game.engine->scene(), nullptr);
  }
}

// Files too big in one way or another: each stops at its limit with the limit named.
TEST_F(SceneLoadTest, SizesBeyondTheLimitsStopTheLoadNamingTheLimit) {
  // Puts each object into the children of the one before: chain(2) gives n0 holding n1, whose own
  // list is empty. Each object adds two JSON levels, itself and its list, so chain(65) is 132
  // levels deep with the two outer ones. That is below the JSON limit of 256, so it is the limit
  // on objects that stops it.
  auto chain = [](int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
      open += R"({"name": "n)" + std::to_string(i) + R"(", "children": [)";
      close += "]}";
    }
    return R"({"objects": [)" + open + close + "]}";
  };
  // Gives n objects side by side, named o0, o1 and so on, with a comma before each but the first.
  auto many = [](int n) {
    std::string objects;
    for (int i = 0; i < n; ++i) objects += (i ? "," : "") + std::string(R"({"name": "o)") + std::to_string(i) + "\"}";
    return R"({"objects": [)" + objects + "]}";
  };
  // All keys share the time 0. That is allowed, as keys(10000) loads below, so only their number
  // can stop the load.
  auto keys = [](int n) {
    std::string list;
    for (int i = 0; i < n; ++i) list += (i ? "," : "") + std::string("[0, 1]");
    return R"({"objects": [{"name": "a", "clips": {"c": {"length": 1, "tracks": [{"property": "scale", "keys": [)" +
           list + "]}]}}}]}";
  };
  // The brackets are balanced, so the text is well-formed JSON and fails for its depth alone. The
  // limit must act before the tag's type is looked at, or the message would be a different one.
  auto nested = [](int depth) { return R"({"objects": [{"name": "a", "tag": )" + std::string(depth, '[') + std::string(depth, ']') + "}]}"; };
  struct Case {
    const char* what;
    std::string json;
    std::string message;
  };
  // The first three are one past their limits; the nested lists are well past theirs.
  const Case cases[] = {
      {"objects in objects", chain(65), "nested deeper than 64 levels"},
      {"objects in a scene", many(10001), "at most 10000 objects"},
      {"keys in a track", keys(10001), "at most 10000 keys"},
      {"JSON in JSON", nested(300), "nested deeper than 256 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("big", c.json);
    engine::HeadlessGame game(RegisterTestClasses, {dir.string(), TOLVARIN_ENGINE_FIXTURES});
    EXPECT_FALSE(game.Load("big"));
    // Only the start of the path is compared, since it can run through dozens of levels here. The
    // printed message is cut to 300 characters for the same reason.
    EXPECT_NE(game.engine->error().find((dir / "scenes" / "big.json").string() + ": /objects/"), std::string::npos)
        << game.engine->error().substr(0, 300);
    EXPECT_NE(game.engine->error().find(c.message), std::string::npos) << game.engine->error().substr(0, 300);
  }
  // Just inside the limits is fine.
  for (const std::string& fits : {chain(64), keys(10000)}) {
    // One less than the failing counts of 65 and 10001, so these two limits are pinned from both
    // sides.
    Write("big", fits);
    engine::HeadlessGame game(RegisterTestClasses, {dir.string(), TOLVARIN_ENGINE_FIXTURES});
    EXPECT_TRUE(game.Load("big")) << game.engine->error();
  }
}

TEST_F(SceneLoadTest, AClipFileWithANumberBeyondADoubleNamesTheClipFile) {
  fs::create_directories(dir / "clips");
  std::ofstream(dir / "clips" / "bad.json") << R"({"length": 1, "tracks": [{"property": "rotation", "keys": [[0, 1e400]]}]})";
  // A clip given as a string names a file to read, where an object would hold the clip itself.
  Write("uses", R"({"objects": [{"name": "a", "clips": {"spin": "clips/bad.json"}}]})");
  engine::HeadlessGame game(RegisterTestClasses, {dir.string(), TOLVARIN_ENGINE_FIXTURES});
  EXPECT_FALSE(game.Load("uses"));
  // The path starts at the root of the clip file, not of the scene that uses it. In /keys/0/1 the
  // 0 is the first key and the 1 its second entry, the value 1e400.
  EXPECT_NE(game.engine->error().find((dir / "clips" / "bad.json").string() + ": /tracks/0/keys/0/1: number overflow"),
            std::string::npos)
      << game.engine->error();
}

TEST_F(SceneLoadTest, AFailedLoadLeavesTheRunningSceneInPlace) {
  Write("good", R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe"}]}]})");
  Write("broken", R"({"objects": [{"name": "a", "behaviours": [{"class": "Nope"}]}]})");
  engine::HeadlessGame game(RegisterTestClasses, {dir.string()});
  ASSERT_TRUE(game.Load("good")) << game.engine->error();
  // Kept to compare addresses: the scene must be the very same object afterwards, not an equal one
  // built again.
  engine::Scene* before = game.engine->scene();
  EXPECT_FALSE(game.Load("broken"));
  EXPECT_EQ(game.engine->scene(), before);
  EXPECT_FALSE(game.Load("absent"));
  EXPECT_NE(game.engine->error().find("scenes/absent.json"), std::string::npos);
  // A load asked for during a frame that fails stops the game with the message.
  game.engine->LoadScene("broken");
  // Unlike the direct loads above, where the caller gets the failure and the game can go on, here
  // the frame itself reports it.
  EXPECT_FALSE(game.Step(1));
  EXPECT_NE(game.engine->error().find("unknown class 'Nope'"), std::string::npos);
}

TEST_F(SceneLoadTest, ReferencesResolveForwardAndByPathAndLoadTakesEffectAtFrameEnd) {
  Write("one", R"({"objects": [
      {"name": "a", "behaviours": [{"class": "Probe", "fields": {"label": "a", "target": "box/b"}}]},
      {"name": "box", "children": [{"name": "b"}]},
      {"name": "other", "children": [{"name": "b"}]}]})");
  Write("two", R"({"objects": [{"name": "z", "behaviours": [{"class": "Probe", "fields": {"label": "z"}}]}]})");
  engine::HeadlessGame game(RegisterTestClasses, {dir.string()});
  // The journal is shared with tests that ran earlier in the process, and the whole of it is
  // compared at the end.
  Journal().clear();
  ASSERT_TRUE(game.Load("one")) << game.engine->error();
  // "a" comes before "box" in the file, so its target can be found only once all objects exist.
  // The name "b" alone would be ambiguous, as "other" has a child of that name too; the path picks
  // the one in "box".
  EXPECT_EQ(game.Get("a").GetBehaviour<Probe>()->target, game.Get("box").children()[0]);
  game.engine->LoadScene("two");
  // The request has been made but no frame has run, so the old scene is still the current one.
  EXPECT_EQ(game.engine->scene()->name(), "one");
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(game.engine->scene()->name(), "two");
  // The old scene ran its whole frame first.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a:Awake", "a:Start", "a:Update", "z:Awake"}));
}

}  // namespace
}  // namespace enginetest
