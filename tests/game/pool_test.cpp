/*
 * Runs tables of requests against the ObjectPooler of the pool scene and compares each answer with
 * a position in its list of copies, or with null. A case puts its records into the pooler after
 * loading and before the first frame, since that frame makes the copies. A copy is free while it
 * is hidden, so showing and hiding objects is all a test does to take and return them.
 */
#include "tests/game/game_fixture.h"

namespace gametest {
namespace {

struct Record {
  const char* tpl;
  int amount;
  // Allows a request to make one more copy of this template when no copy with the tag is free.
  bool expand;
};

// Take: ask and show what comes (in use). Peek: ask, leave it hidden. Free: hide the
// pool's copy number `index`. `index` is the position in the pool's list, -1 = none.
struct Action {
  enum Kind { Take, Peek, Free } kind;
  const char* tag;
  // Counts through the whole list, across records: with one alienA and one laserT filled in, the
  // first alienA added later is at 2.
  int index;
};

struct PoolCase {
  // Becomes part of the test's name, so gtest needs it unique and without spaces or punctuation.
  const char* name;
  std::vector<Record> records;
  std::vector<Action> actions;
  std::vector<std::string> copies;  // templates of the pool's copies at the end, in order
};

// alienA and alienB share the tag alien, so a request can be met from either record. In
// GrowsByOneAtTheEndOnlyWhenNoneIsFree the list starts as alienA, laserT; taking 0 leaves no alien
// free, so two more requests append copies at 2 and 3, and once 2 is hidden it is given again and
// nothing is added.
const PoolCase kPoolCases[] = {
    {"FillsRecordByRecordInListOrder", {{"alienA", 2, false}, {"laserT", 1, false}, {"alienB", 1, false}}, {},
     {"alienA", "alienA", "laserT", "alienB"}},
    {"TwoRequestsWithoutShowingGiveTheSameObject", {{"alienA", 2, false}},
     {{Action::Peek, "alien", 0}, {Action::Peek, "alien", 0}}, {"alienA", "alienA"}},
    {"FreeCopiesAreReusedOldestFirst", {{"alienA", 3, false}},
     {{Action::Take, "alien", 0}, {Action::Take, "alien", 1}, {Action::Take, "alien", 2}, {Action::Free, "", 2},
      {Action::Free, "", 0}, {Action::Take, "alien", 0}, {Action::Take, "alien", 2}, {Action::Take, "alien", -1}},
     {"alienA", "alienA", "alienA"}},
    {"ZeroAmountMakesNoneUntilTheFirstRequest", {{"alienA", 0, true}}, {{Action::Take, "alien", 0}}, {"alienA"}},
    {"GrowsByOneAtTheEndOnlyWhenNoneIsFree", {{"alienA", 1, true}, {"laserT", 1, false}},
     {{Action::Take, "alien", 0}, {Action::Take, "alien", 2}, {Action::Take, "alien", 3}, {Action::Free, "", 2},
      {Action::Take, "alien", 2}},
     {"alienA", "laserT", "alienA", "alienA"}},
    {"ARecordThatMayNotGrowIsPassedOver", {{"alienA", 1, false}, {"alienB", 0, true}},
     {{Action::Take, "alien", 0}, {Action::Take, "alien", 1}, {Action::Take, "alien", 2}},
     {"alienA", "alienB", "alienB"}},
    {"NoneWhenTheTagMayNotGrowEvenIfAnotherTagMay", {{"alienA", 1, false}, {"laserT", 0, true}},
     {{Action::Take, "alien", 0}, {Action::Take, "alien", -1}}, {"alienA"}},
    {"TagsCompareCaseSensitively", {{"alienA", 1, true}},
     {{Action::Take, "Alien", -1}, {Action::Take, "ALIEN", -1}, {Action::Peek, "alien", 0}}, {"alienA"}},
    {"ATagNoRecordNamesGivesNone", {{"alienA", 1, true}}, {{Action::Take, "pfx", -1}}, {"alienA"}},
};

class Pool : public GameTest, public ::testing::WithParamInterface<PoolCase> {};

TEST_P(Pool, EdgeCases) {
  const PoolCase& c = GetParam();
  auto play = MakeGame();
  ASSERT_TRUE(play->Load("pool")) << play->engine->error();
  game::ObjectPooler& pool = *play->Get("pool").GetBehaviour<game::ObjectPooler>();
  EXPECT_EQ(game::ObjectPooler::SharedInstance, &pool);
  for (const Record& r : c.records) pool.itemsToPool.push_back({&play->Get(r.tpl), r.amount, r.expand});
  play->Step(1);  // fills
  for (engine::GameObject* copy : pool.pooledObjects) EXPECT_FALSE(copy->activeSelf());

  for (size_t i = 0; i < c.actions.size(); ++i) {
    const Action& a = c.actions[i];
    SCOPED_TRACE(::testing::Message() << "action " << i);
    if (a.kind == Action::Free) {
      pool.pooledObjects.at(static_cast<size_t>(a.index))->SetActive(false);
      continue;
    }
    engine::GameObject* got = pool.GetPooledObject(a.tag);
    if (a.index < 0) {
      EXPECT_EQ(got, nullptr);
      continue;
    }
    // Checked after the request, because the request itself may have made the copy at this
    // position.
    ASSERT_LT(static_cast<size_t>(a.index), pool.pooledObjects.size());
    EXPECT_EQ(got, pool.pooledObjects[static_cast<size_t>(a.index)]);
    ASSERT_NE(got, nullptr);
    EXPECT_FALSE(got->activeSelf()) << "handed out hidden";
    if (a.kind == Action::Take) got->SetActive(true);
  }
  std::vector<std::string> copies;
  // A copy carries its template's name, which shows the record it came from.
  for (engine::GameObject* copy : pool.pooledObjects) copies.push_back(copy->name());
  EXPECT_EQ(copies, c.copies);
}

INSTANTIATE_TEST_SUITE_P(Cases, Pool, ::testing::ValuesIn(kPoolCases),
                         [](const auto& p) { return std::string(p.param.name); });

class PoolCopies : public GameTest {};

TEST_F(PoolCopies, KeepTheTemplatesTagAndPlacementAtTopLevel) {
  auto play = MakeGame();
  ASSERT_TRUE(play->Load("pool")) << play->engine->error();
  game::ObjectPooler& pool = *play->Get("pool").GetBehaviour<game::ObjectPooler>();
  pool.itemsToPool.push_back({&play->Get("alienA"), 1, false});
  play->Step(1);
  ASSERT_EQ(pool.pooledObjects.size(), 1u);
  const engine::GameObject& copy = *pool.pooledObjects[0];
  // The pool must hold a copy and leave the template itself out, or moving and showing pooled
  // objects would alter what later copies are made from.
  EXPECT_NE(&copy, &play->Get("alienA"));
  EXPECT_EQ(copy.tag(), "alien");
  EXPECT_EQ(copy.parent(), nullptr);
  EXPECT_EQ(copy.transform().position, (engine::Vec3{1.0f, 2.0f, -3.0f}));
  EXPECT_EQ(copy.transform().rotation, 30.0f);
  EXPECT_EQ(copy.transform().scale, (engine::Vec3{2.0f, 2.0f, 1.0f}));
}

}  // namespace
}  // namespace gametest
