#pragma once

#include <string>

namespace game {

// Ids issued by the game-services console; they are build settings.
const std::string& LeaderboardId();
// The id of achievement n (1..5); empty for any other n.
const std::string& AchievementId(int n);

}  // namespace game
