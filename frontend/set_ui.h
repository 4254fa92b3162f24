#pragma once

#include "engine/asset_refs.h"
#include "engine/behaviour.h"

namespace engine {
class ClassRegistry;
class GameObject;
}  // namespace engine

namespace game {

// The cross-promotion button: shows one promotion's picture, chosen when the scene
// starts; buttons open a promotion's store page by its number, or the page of the one
// whose picture the button shows.
class SetUI : public engine::Behaviour {
 public:
  engine::GameObject* linkB = nullptr;
  engine::PictureRef promo1;
  engine::PictureRef promo2;
  engine::PictureRef promo3;
  engine::PictureRef promo4;
  engine::PictureRef promo5;
  engine::PictureRef promo6;
  engine::PictureRef linkSprite;  // the one chosen
  int linkNumber = 1;             // its promotion number

  void Start() override;
  void SetLinkButton();
  void Link(int n);
  void LinkShown();

  static void Register(engine::ClassRegistry& registry);
};

}  // namespace game
