#pragma once

#include <string>
#include <vector>

namespace engine {

// Display names for the built-in game-services screens, from services/achievements.json.
// Ids are opaque strings set by the build; an id the file does not name is shown as is.
//
//   {"achievements": [{"id": "...", "title": {"en": "...", "ko": "..."},
//                      "description": {"en": "...", "ko": "..."}}, ...],
//    "leaderboards": [{"id": "...", "title": {"en": "...", "ko": "..."}}, ...]}
//
// "en" is required wherever a text is given, "ko" is optional; descriptions are optional.
class ServicesCatalog {
 public:
  struct Words {
    std::string en;
    std::string ko;
    // Korean when asked for and present, else English.
    const std::string& In(const std::string& language) const { return language == "ko" && !ko.empty() ? ko : en; }
  };
  struct Entry {
    std::string id;
    Words title;
    Words description;
  };

  // Replaces the catalog with the file's. On a problem the catalog is left empty and
  // error() names the file and what is wrong.
  bool Load(const std::string& path);
  const std::string& error() const { return error_; }

  // In the file's order.
  const std::vector<Entry>& achievements() const { return achievements_; }
  const std::vector<Entry>& leaderboards() const { return leaderboards_; }
  const Entry* FindAchievement(const std::string& id) const;
  const Entry* FindLeaderboard(const std::string& id) const;

 private:
  std::vector<Entry> achievements_;
  std::vector<Entry> leaderboards_;
  std::string error_;
};

}  // namespace engine
