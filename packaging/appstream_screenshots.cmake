# The <screenshots> block of the AppStream data for pictures published under `base_url`
# (an https address ending with /), or "" when no address is set: software centres are
# better off with no screenshots than with addresses that lead nowhere.
function(tolvarin_screenshots_xml base_url template out_var)
  if(base_url STREQUAL "")
    set(${out_var} "" PARENT_SCOPE)
    return()
  endif()
  if(NOT base_url MATCHES "^https://[A-Za-z0-9.-]+(:[0-9]+)?/([A-Za-z0-9._~/-]*/)?$")
    message(FATAL_ERROR "TOLVARIN_SCREENSHOT_BASE_URL must be an https address ending with /, "
      "not '${base_url}'")
  endif()
  set(TOLVARIN_SCREENSHOT_BASE_URL "${base_url}")
  file(READ "${template}" text)
  string(CONFIGURE "${text}" text @ONLY)
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()
