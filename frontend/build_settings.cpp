/*
 * Turns macros set at build time into strings, each built on the first call and then returned by
 * reference.
 */
#include "frontend/build_settings.h"

#include <array>

namespace game {

const std::string& LegacyStorePassword() {
  static const std::string value = TOLVARIN_LEGACY_PASSWORD;
  return value;
}

const std::string& LegacyStoreSalt() {
  static const std::string value = TOLVARIN_LEGACY_SALT;
  return value;
}

const std::string& StoreLink() {
  static const std::string value = TOLVARIN_STORE_LINK;
  return value;
}

const std::string& PromoLink(int n) {
  static const std::array<std::string, 6> links{TOLVARIN_PROMO1_LINK, TOLVARIN_PROMO2_LINK, TOLVARIN_PROMO3_LINK,
                                                TOLVARIN_PROMO4_LINK, TOLVARIN_PROMO5_LINK, TOLVARIN_PROMO6_LINK};
  static const std::string none;
  // Checked before the subtraction: 6 reads links[5], while 0 and 7 get the empty string.
  if (n < 1 || n > 6) return none;
  return links[static_cast<size_t>(n - 1)];
}

}  // namespace game
