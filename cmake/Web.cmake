# The browser build (emscripten): the libraries come from scripts/web/libs.sh, one
# prefix each (SKY_WEB_PREFIXES), and stand in for the targets the desktop build finds.
# Header-only libraries are the machine's own (SKY_WEB_HEADERS: a folder that holds only
# them). Downloads go through the page (emscripten_fetch), so there is no libcurl.
set(SKYSHIFT_TESTS OFF CACHE BOOL "" FORCE)
set(SKYSHIFT_BENCH OFF CACHE BOOL "" FORCE)

function(sky_web_lib target file)
  foreach(p ${SKY_WEB_PREFIXES})
    if(EXISTS "${p}/lib/${file}")
      add_library(${target} STATIC IMPORTED GLOBAL)
      # Full paths: emcc takes -lSDL2, -lz, -lpng as requests for its own downloaded ports.
      set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${p}/lib/${file}")
      target_include_directories(${target} SYSTEM INTERFACE "${p}/include" ${ARGN})
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "web build: no ${file} under SKY_WEB_PREFIXES (run scripts/web.sh)")
endfunction()

sky_web_lib(sky_web_z libz.a)
sky_web_lib(sky_web_png libpng.a)
sky_web_lib(sky_web_jpeg libjpeg.a)
sky_web_lib(sky_web_sqlite libsqlite3.a)
sky_web_lib(sky_web_freetype libfreetype.a)
sky_web_lib(sky_web_ttf libSDL2_ttf.a)
sky_web_lib(sky_web_mixer libSDL2_mixer.a)
foreach(p ${SKY_WEB_PREFIXES})
  if(EXISTS "${p}/include/bullet")
    set(sky_bullet_include "${p}/include/bullet")
  endif()
  if(EXISTS "${p}/include/SDL2")
    set(sky_sdl_include "${p}/include/SDL2")
  endif()
endforeach()
sky_web_lib(sky_web_bullet libbullet.a "${sky_bullet_include}")
sky_web_lib(sky_web_sdl libSDL2.a "${sky_sdl_include}")

# tiny_gltf.h sits with the other header-only libraries.
set(TINYGLTF_INCLUDE_DIR "${SKY_WEB_HEADERS}" CACHE PATH "" FORCE)

add_library(sky_web_headers INTERFACE)
target_include_directories(sky_web_headers SYSTEM INTERFACE "${SKY_WEB_HEADERS}")

add_library(SQLite::SQLite3 ALIAS sky_web_sqlite)
add_library(CURL::libcurl INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json ALIAS sky_web_headers)
add_library(PkgConfig::BULLET ALIAS sky_web_bullet)
add_library(PNG::PNG INTERFACE IMPORTED)
target_link_libraries(PNG::PNG INTERFACE sky_web_png sky_web_z)
add_library(JPEG::JPEG ALIAS sky_web_jpeg)
add_library(PkgConfig::SDL INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL INTERFACE sky_web_ttf sky_web_mixer sky_web_freetype sky_web_sdl
                      sky_web_headers)
add_library(Threads::Threads INTERFACE IMPORTED)

# JavaScript exceptions: wasm exceptions break the image decoders' error jumps (clang 14
# refuses try and setjmp in one function).
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAX_WEBGL_VERSION=2
                 -sMIN_WEBGL_VERSION=2 -sFETCH=1 -sEXIT_RUNTIME=0 -lidbfs.js
                 # SDL's sound calls these from its inline JavaScript, which cannot ask for them;
                 # the first resumes the browser's sound at the player's first touch. (A file:
                 # their names start with a dollar, which the shell would eat.)
                 "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/scripts/web/library-funcs.json")

# One program, two outputs: the page's (assets and fonts packed in, the store on IDBFS)
# and node's, which reads this machine's files, for the journeys.
set(SKY_WEB_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
                  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
function(sky_web_outputs)
  set(pack "")
  foreach(f ${SKY_WEB_FONTS})
    if(EXISTS "${f}")
      list(APPEND pack "--preload-file=${f}@${f}")
    endif()
  endforeach()
  set_target_properties(skyshift PROPERTIES OUTPUT_NAME skyshift SUFFIX ".js")
  target_link_options(skyshift PRIVATE "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets" ${pack}
                      "--pre-js=${CMAKE_SOURCE_DIR}/scripts/web/page-pre.js"
                      -sEXPORTED_RUNTIME_METHODS=ccall,FS -sENVIRONMENT=web)
  # The page finds its assets packed at /assets; node reads them from this tree.
  target_compile_definitions(sky_app PRIVATE SKY_WEB_TREE_ASSETS="${CMAKE_SOURCE_DIR}/assets")
  add_executable(skyshift_node app/main.cpp)
  target_compile_options(skyshift_node PRIVATE ${SKY_WARNINGS})
  target_link_libraries(skyshift_node PRIVATE sky_engine sky_kit sky_game sky_app)
  set_target_properties(skyshift_node PROPERTIES OUTPUT_NAME skyshift-node SUFFIX ".js")
  target_link_options(skyshift_node PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)
endfunction()
cmake_language(DEFER CALL sky_web_outputs)
