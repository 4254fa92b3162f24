/*
 * Hands out the build's service ids as strings built on first use.
 */
#include "results/game_services_ids.h"

#include <array>

namespace game {

const std::string& LeaderboardId() {
  static const std::string id = TOLVARIN_LEADERBOARD_ID;
  return id;
}

const std::string& AchievementId(int n) {
  static const std::array<std::string, 5> ids{TOLVARIN_ACHIEVEMENT1_ID, TOLVARIN_ACHIEVEMENT2_ID,
                                              TOLVARIN_ACHIEVEMENT3_ID, TOLVARIN_ACHIEVEMENT4_ID,
                                              TOLVARIN_ACHIEVEMENT5_ID};
  // Static like the ids, because the caller gets a reference that must outlive the call.
  static const std::string none;
  if (n < 1 || n > 5) return none;
  return ids[static_cast<size_t>(n - 1)];
}

}  // namespace game
