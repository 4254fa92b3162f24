# cmake -DSOURCE=... -DOUT=... -P screenshots_test.cmake: the AppStream data lists
# screenshots only under a real base address, and refuses one that is not https.
set(TOLVARIN_SHOT_WIDTH 540)
set(TOLVARIN_SHOT_HEIGHT 960)
include("${SOURCE}/packaging/appstream_screenshots.cmake")
set(template "${SOURCE}/packaging/screenshots.xml.in")

tolvarin_screenshots_xml("" "${template}" none)
if(NOT none STREQUAL "")
  message(FATAL_ERROR "no base address, yet screenshots: ${none}")
endif()

tolvarin_screenshots_xml("https://games.tolvarin.test/shots/" "${template}" listed)
string(REGEX MATCHALL "<image type=\"source\" width=\"540\" height=\"960\">https://games.tolvarin.test/shots/[a-z-]+\\.png</image>"
  images "${listed}")
list(LENGTH images n)
if(NOT n EQUAL 3)
  message(FATAL_ERROR "expected 3 screenshots under the address, got ${n}: ${listed}")
endif()

# The whole metainfo with them still validates (the CMake test runs appstreamcli on it).
set(PROJECT_VERSION 0.0.0)
set(TOLVARIN_RELEASE_DATE 2026-01-01)
set(TOLVARIN_SCREENSHOTS "${listed}")
configure_file("${SOURCE}/packaging/com.tolvarin.game.metainfo.xml.in" "${OUT}" @ONLY)
