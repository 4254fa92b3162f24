/*
 * Chooses a promotion for the link button and opens store pages. SetLinkButton stores the number
 * with its picture, and LinkShown later opens the page for that number, so the two must be changed
 * together.
 */
#include "frontend/set_ui.h"

#include "engine/class_registry.h"
#include "engine/engine.h"
#include "frontend/build_settings.h"

namespace game {

void SetUI::Start() { SetLinkButton(); }

void SetUI::SetLinkButton() {
  // 1..5: promotion 1 three times in five, 2 and 5 once each; 3, 4 and 6 never show.
  const int r = engine().random().Range(1, 6);
  // A draw of 3 or 4 becomes 1, so linkNumber is 1, 2 or 5.
  linkNumber = r == 2 || r == 5 ? r : 1;
  linkSprite = linkNumber == 2 ? promo2 : linkNumber == 5 ? promo5 : promo1;
  if (linkB != nullptr && linkB->sprite) linkB->sprite->image = linkSprite.path;
}

void SetUI::Link(int n) {
  const std::string& link = PromoLink(n);
  // A number outside 1 to 6 yields an empty link, so nothing opens.
  if (!link.empty()) engine().platform().OpenLink(link);
}

void SetUI::LinkShown() { Link(linkNumber); }

void SetUI::Register(engine::ClassRegistry& registry) {
  registry.Add<SetUI>("SetUI")
      .Field("linkB", &SetUI::linkB)
      .Field("promo1", &SetUI::promo1)
      .Field("promo2", &SetUI::promo2)
      .Field("promo3", &SetUI::promo3)
      .Field("promo4", &SetUI::promo4)
      .Field("promo5", &SetUI::promo5)
      .Field("promo6", &SetUI::promo6)
      .Op("SetLinkButton", &SetUI::SetLinkButton)
      .Op("Link", &SetUI::Link)
      .Op("LinkShown", &SetUI::LinkShown);
}

}  // namespace game
