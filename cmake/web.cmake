# The WebAssembly build: the program under node, with a launcher that runs it
# on the files of the folder it is started in as the native program runs, and
# the page kalvor-web.html, which holds the same program, its script and its
# style in one file.

# A program that node runs on the real files, in one .js file.
function(kalvor_node_program target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sSINGLE_FILE=1
                      -sENVIRONMENT=node -sEXIT_RUNTIME=1
                      -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=8388608)
endfunction()

kalvor_node_program(kalvor)

# Node's arguments are JavaScript strings, so the launcher hands on a file
# name whose bytes are not UTF-8 changed; every other byte is as native. The
# launcher runs the program beside itself, so that the two copied together
# run wherever they are.
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/kalvor"
     CONTENT "#!/bin/sh
# kalvor built for WebAssembly, run by node on the files of this folder.
# Arguments reach it as JavaScript strings: the bytes of a file name that are
# not UTF-8 are lost.
exec node --no-experimental-fetch \"$(dirname \"$0\")/$<TARGET_FILE_NAME:kalvor>\" \"$@\"
"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                      GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The page's program: an instance made afresh for each run, its files in
# memory, its output taken by the page's script.
add_executable(kalvor_web src/driver/main.cc)
target_link_libraries(kalvor_web PRIVATE kalvor_driver)
target_compile_definitions(kalvor_web PRIVATE
                           KALVOR_VERSION="${PROJECT_VERSION}")
target_link_options(kalvor_web PRIVATE -sMODULARIZE=1
                    -sEXPORT_NAME=createKalvor -sENVIRONMENT=web
                    -sEXIT_RUNTIME=1 -sINVOKE_RUN=0 -sFORCE_FILESYSTEM=1
                    "-sEXPORTED_RUNTIME_METHODS=['FS','callMain']"
                    -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=8388608)
set(web_page "${CMAKE_BINARY_DIR}/kalvor-web.html")
add_custom_command(
  OUTPUT "${web_page}"
  COMMAND "${CMAKE_COMMAND}" "-DMODULE=$<TARGET_FILE:kalvor_web>"
          "-DWASM=$<TARGET_FILE_DIR:kalvor_web>/kalvor_web.wasm"
          "-DSOURCE=${CMAKE_SOURCE_DIR}/web" "-DVERSION=${PROJECT_VERSION}"
          "-DOUTPUT=${web_page}" -P "${CMAKE_SOURCE_DIR}/web/assemble.cmake"
  DEPENDS kalvor_web "${CMAKE_SOURCE_DIR}/web/page.html"
          "${CMAKE_SOURCE_DIR}/web/page.js" "${CMAKE_SOURCE_DIR}/web/assemble.cmake"
  COMMENT "kalvor-web.html"
  VERBATIM)
add_custom_target(web_page ALL DEPENDS "${web_page}")

# What the end-to-end tests run.
set(KALVOR_UNDER_TEST "wasm:${CMAKE_BINARY_DIR}/kalvor")

# The picture of the page after a run on the Telix example that the README
# shows (needs chromium and playwright-core, npm ci in web/test):
# cmake --build --preset wasm --target web-screenshot
find_program(KALVOR_SCREENSHOT_CHROMIUM NAMES chromium chromium-browser
             NO_CMAKE_FIND_ROOT_PATH)
add_custom_target(web-screenshot
  COMMAND node "${CMAKE_SOURCE_DIR}/web/test/screenshot.mjs" "${web_page}"
          "${CMAKE_BINARY_DIR}/examples/telix"
          "${CMAKE_SOURCE_DIR}/doc/kalvor-web.png"
          "${KALVOR_SCREENSHOT_CHROMIUM}"
  DEPENDS web_page examples
  COMMENT "doc/kalvor-web.png"
  VERBATIM)
