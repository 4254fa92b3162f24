/*
 * Adds the shared run values to a digest under fixed names, with integers widened to int64_t and
 * floats to double. The engine argument is unused, since the values are static.
 */
#include "main/run_digest.h"

#include "main/test_manager.h"

namespace game {

void RunDigest::Describe(engine::Engine&, engine::StateDigest& d) {
  d.Add("state", static_cast<int64_t>(TestManager::state));
  d.Add("ti", static_cast<double>(TestManager::ti));
  d.Add("energy", static_cast<int64_t>(TestManager::senergy));
  d.Add("brainL", static_cast<int64_t>(TestManager::lBrainFd));
  d.Add("brainR", static_cast<int64_t>(TestManager::rBrainFd));
  d.Add("brainpower", static_cast<double>(TestManager::brainpower));
  d.Add("testmode", static_cast<int64_t>(TestManager::testmode));
}

}  // namespace game
