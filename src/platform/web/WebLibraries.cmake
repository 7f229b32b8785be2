# The browser game's libraries, as scripts/build-web.sh built them from
# Debian's source packages into build-web/sysroot (TS_WEB_SYSROOT), under the
# names the desktop build's libraries have in the top CMakeLists.txt.
if(NOT TS_WEB_SYSROOT)
  message(FATAL_ERROR "TS_WEB_SYSROOT is not set: build the browser game with scripts/build-web.sh")
endif()
function(ts_web_library name)
  add_library(${name} INTERFACE IMPORTED)
  set(files "")
  foreach(lib IN LISTS ARGN)
    list(APPEND files "${TS_WEB_SYSROOT}/lib/lib${lib}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${TS_WEB_SYSROOT}/include;${TS_WEB_SYSROOT}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${files}")
endfunction()
ts_web_library(nlohmann_json::nlohmann_json)
ts_web_library(ts_web_zip zip z)
ts_web_library(ts_web_sdl SDL2_mixer SDL2_ttf freetype z SDL2_image SDL2)

set(TS_PLATFORM_LIBS ts_web_zip)
set(TS_ENGINE_LIBS ts_web_sdl)
# The browser's side of the platform replaces the desktop's web requests
# (curl), sign-in with a loopback redirect (cpp-httplib, OpenSSL) and the
# opening of links.
set(TS_PLATFORM_EXTRA_DIRS platform/web)
set(TS_PLATFORM_EXCLUDE platform/services/HttpClient.cpp platform/services/OidcSignIn.cpp
  platform/services/Digest.cpp)
# Where the resource package puts the templates and the generated content.
set(TS_RESOURCES_DIR "/app/resources")
set(TS_CONTENT_DIR "/app/content")
# The game library is linked whole (its components register themselves);
# CMake knows no whole-archive form for emscripten's linker, which is lld's.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
# clang has no -Wshadow=local (the desktop's gcc checks it); the coroutines
# come through compat/coroutine, which names those of the Coroutines TS.
set(TS_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
  -Wno-deprecated-experimental-coroutine)
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/src/platform/web/compat")
