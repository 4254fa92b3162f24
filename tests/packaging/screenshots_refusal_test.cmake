# cmake -DBASE=ADDRESS -P: fails, as the build does, for an address that is not https.
include("$ENV{TOLVARIN_SOURCE}/packaging/appstream_screenshots.cmake")
tolvarin_screenshots_xml("${BASE}" "$ENV{TOLVARIN_SOURCE}/packaging/screenshots.xml.in" shots)
