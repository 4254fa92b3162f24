# Front-end values fixed when the game is built. The legacy store's password and salt
# must be the ones the earlier version saved its data with; the links point at the
# store pages and are placeholders until the store console issues the real ones.
set(TOLVARIN_LEGACY_PASSWORD "wuvxtzqnbmo258" CACHE STRING "Password of the earlier version's saved data")
set(TOLVARIN_LEGACY_SALT "zuyvnowbtga6" CACHE STRING "Salt of the earlier version's saved data")
mark_as_advanced(TOLVARIN_LEGACY_PASSWORD TOLVARIN_LEGACY_SALT)
set(TOLVARIN_STORE_LINK "market://details?id=com.tolvarin.game" CACHE STRING "Store page sent with a shared screenshot")
foreach(n 1 2 3 4 5 6)
  set(TOLVARIN_PROMO${n}_LINK "market://details?id=com.tolvarin.promo${n}" CACHE STRING "Store page of promotion ${n}")
endforeach()

# Only the one file that reads them sees them, so the password stays off every other
# compile line and a changed link rebuilds one file.
set_property(SOURCE "${CMAKE_CURRENT_LIST_DIR}/build_settings.cpp"
  APPEND PROPERTY COMPILE_DEFINITIONS
  "TOLVARIN_LEGACY_PASSWORD=\"${TOLVARIN_LEGACY_PASSWORD}\""
  "TOLVARIN_LEGACY_SALT=\"${TOLVARIN_LEGACY_SALT}\""
  "TOLVARIN_STORE_LINK=\"${TOLVARIN_STORE_LINK}\""
  "TOLVARIN_PROMO1_LINK=\"${TOLVARIN_PROMO1_LINK}\""
  "TOLVARIN_PROMO2_LINK=\"${TOLVARIN_PROMO2_LINK}\""
  "TOLVARIN_PROMO3_LINK=\"${TOLVARIN_PROMO3_LINK}\""
  "TOLVARIN_PROMO4_LINK=\"${TOLVARIN_PROMO4_LINK}\""
  "TOLVARIN_PROMO5_LINK=\"${TOLVARIN_PROMO5_LINK}\""
  "TOLVARIN_PROMO6_LINK=\"${TOLVARIN_PROMO6_LINK}\"")
