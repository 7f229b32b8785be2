# The browser game: twinsight.js and twinsight.wasm with the resource package
# twinsight.data (templates, generated content, fonts). scripts/build-web.sh
# runs this build and lays out the site (page, versioned names, compressed
# copies). TS_WEB_CONTENT is the desktop build's generated content.
if(NOT TS_WEB_CONTENT OR NOT IS_DIRECTORY "${TS_WEB_CONTENT}/resources")
  message(FATAL_ERROR "TS_WEB_CONTENT must name the desktop build's content folder (build/content)")
endif()
set(TS_WEB_DIR "${CMAKE_SOURCE_DIR}/src/platform/web")
file(GLOB TS_APP_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/app/*.cpp")
add_executable(twinsight ${TS_APP_SOURCES})
target_compile_options(twinsight PRIVATE ${TS_WARNINGS})
target_link_libraries(twinsight PRIVATE ${TS_GAME})
# The fonts the templates name, from the machine's Debian font packages.
set(TS_WEB_FONTS
  /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf
  /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf
  /usr/share/fonts/opentype/lobster/lobster.otf
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(TS_WEB_PACKAGE
  "--preload-file=${CMAKE_SOURCE_DIR}/resources@/app/resources"
  "--preload-file=${TS_WEB_CONTENT}/resources@/app/content/resources")
foreach(font IN LISTS TS_WEB_FONTS)
  if(NOT EXISTS "${font}")
    message(FATAL_ERROR "${font} is missing: scripts/install-deps.sh installs the fonts")
  endif()
  list(APPEND TS_WEB_PACKAGE "--preload-file=${font}@${font}")
endforeach()
target_link_options(twinsight PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_ts_probe_scene,_ts_probe_view,_ts_probe_frame_ms
  # The page's own script asks the game through these (BrowserProbe.cpp)
  # and reads the game's files (the browser test).
  -sEXPORTED_RUNTIME_METHODS=ccall,FS
  -lidbfs.js
  "--js-library=${TS_WEB_DIR}/browser-bridge.js"
  "--pre-js=${TS_WEB_DIR}/page/pre.js"
  ${TS_WEB_PACKAGE})
set_property(TARGET twinsight APPEND PROPERTY LINK_DEPENDS
  "${TS_WEB_DIR}/browser-bridge.js" "${TS_WEB_DIR}/page/pre.js")
set_target_properties(twinsight PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}" SUFFIX ".js")
