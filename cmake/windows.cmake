# The Windows build, cross-compiled: kalvor.exe, a launcher that runs it
# under wine on the files of the folder it is started in (the end-to-end
# tests use it), and the ZIP package.

# Wine started in its prefix, which wineboot makes when it is missing, with
# a server that outlives the gaps between the programs run under it by five
# minutes (one already running is taken as it is), detached from the
# caller's output: the services of a first wine process would otherwise hold
# the pipe of ctest or make open. The build's listing of the unit tests runs
# under wine after the configuration has started it, and the tests after
# their fixture `wine` has (kalvor_wine_tests).
#
# Every program under wine runs with the addresses of its process not
# randomised (setarch -R). Without wine's preloader, which Debian's wine64
# only suggests (wine64-preloader), a library now and then lands where wine
# maps the shared user data, and wine exits with 1 before the program
# starts, saying so only on WINEDEBUG's err channel: about one start in a
# thousand or two, a test that fails now and then.
set(kalvor_wine_start [=[exec </dev/null >/dev/null 2>&1; mkdir -p "${WINEPREFIX:-$HOME/.wine}"; wineserver -p300; setarch -R wineboot -i]=])
find_program(KALVOR_WINE wine NO_CMAKE_FIND_ROOT_PATH)
if(KALVOR_WINE)
  execute_process(COMMAND sh -c "${kalvor_wine_start}" TIMEOUT 120)
endif()

# The command line in UTF-16.
target_link_libraries(kalvor_common PRIVATE shell32)

# The launcher runs the kalvor.exe beside itself, so that the two copied
# together run wherever they are.
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/kalvor"
     CONTENT "#!/bin/sh
# kalvor.exe under wine, on the files of this folder.
WINEDEBUG=-all exec setarch -R wine \"$(dirname \"$0\")/$<TARGET_FILE_NAME:kalvor>\" \"$@\"
"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                      GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# What the end-to-end tests run.
set(KALVOR_UNDER_TEST "windows:${CMAKE_BINARY_DIR}/kalvor")

# The ZIP, for a user of Windows: kalvor.exe; LIESMICH.txt, the manual as
# text with the commands of cmd, the licence and the changelog, each with
# CR LF and in UTF-8 with a byte order mark; the four examples under
# beispiele, each with its built phone directory, so that ..\..\kalvor /l in
# one of them shows a report at once (in beispiele\tarif with its tariff
# files); and kalvor-web.html, the page that the wasm preset builds, when it
# has been built.
set(kalvor_zip "${CMAKE_BINARY_DIR}/zip")
set(kalvor_text "${CMAKE_COMMAND}" -DVERSION=${PROJECT_VERSION})
set(kalvor_text_script -P "${CMAKE_SOURCE_DIR}/cmake/windows_text.cmake")
add_custom_command(
  OUTPUT "${kalvor_zip}/kalvor.txt"
  COMMAND sh -c "groff -t -man -Tutf8 -P-cbou -rHY=0 -rwindows=1 \"$1\" > \"$2\""
          manual "${CMAKE_BINARY_DIR}/kalvor.1" "${CMAKE_BINARY_DIR}/kalvor.1.txt"
  COMMAND ${kalvor_text} -DBOM=ON "-DSOURCE=${CMAKE_BINARY_DIR}/kalvor.1.txt"
          "-DOUTPUT=${kalvor_zip}/kalvor.txt" ${kalvor_text_script}
  DEPENDS "${CMAKE_BINARY_DIR}/kalvor.1" "${CMAKE_SOURCE_DIR}/cmake/windows_text.cmake"
  COMMENT "kalvor.txt"
  VERBATIM)
set(kalvor_zip_texts "${kalvor_zip}/kalvor.txt")
foreach(text IN ITEMS doc/LIESMICH.txt:LIESMICH.txt LICENSE:LICENSE
                      CHANGELOG.md:CHANGELOG.txt)
  string(REPLACE ":" ";" names "${text}")
  list(GET names 0 source)
  list(GET names 1 target)
  add_custom_command(
    OUTPUT "${kalvor_zip}/${target}"
    COMMAND ${kalvor_text} -DBOM=ON "-DSOURCE=${CMAKE_SOURCE_DIR}/${source}"
            "-DOUTPUT=${kalvor_zip}/${target}" ${kalvor_text_script}
    DEPENDS "${CMAKE_SOURCE_DIR}/${source}" "${CMAKE_SOURCE_DIR}/cmake/windows_text.cmake"
    COMMENT "${target}"
    VERBATIM)
  list(APPEND kalvor_zip_texts "${kalvor_zip}/${target}")
endforeach()
install(TARGETS kalvor RUNTIME DESTINATION .)
install(FILES ${kalvor_zip_texts} DESTINATION .)

# The examples' kalvor.cfg and tariff files with CR LF, as an editor of DOS
# wrote them, and without a byte order mark, which a tariff file may not
# begin with; the directory and the log as the build and the terminal
# program wrote them.
foreach(example IN ITEMS telix:telix telixdeutsch:telix telemate:tm tarif:telix)
  string(REPLACE ":" ";" names "${example}")
  list(GET names 0 name)
  list(GET names 1 base)
  set(source "${CMAKE_SOURCE_DIR}/examples/${name}")
  file(GLOB tariffs RELATIVE "${source}" "${source}/*.tarif")
  set(example_texts)
  foreach(text IN ITEMS kalvor.cfg ${tariffs})
    set(target "${kalvor_zip}/beispiele/${name}/${text}")
    add_custom_command(
      OUTPUT "${target}"
      COMMAND ${kalvor_text} "-DSOURCE=${source}/${text}" "-DOUTPUT=${target}"
              ${kalvor_text_script}
      DEPENDS "${source}/${text}" "${CMAKE_SOURCE_DIR}/cmake/windows_text.cmake"
      COMMENT "beispiele/${name}/${text}"
      VERBATIM)
    list(APPEND example_texts "${target}")
  endforeach()
  list(APPEND kalvor_zip_texts ${example_texts})
  install(FILES ${example_texts} "${CMAKE_BINARY_DIR}/examples/${name}/${base}.fon"
                "${CMAKE_BINARY_DIR}/examples/${name}/${base}.use"
          DESTINATION beispiele/${name})
endforeach()
add_custom_target(zip_texts ALL DEPENDS ${kalvor_zip_texts})

# The page is the one the wasm preset built from the same version (CI runs
# that preset first); without it the ZIP goes without the page.
set(KALVOR_WEB_PAGE "${CMAKE_SOURCE_DIR}/build-wasm/kalvor-web.html"
    CACHE FILEPATH "kalvor-web.html for the ZIP, as the wasm preset builds it")
set(KALVOR_ZIP_HAS_PAGE OFF)
if(EXISTS "${KALVOR_WEB_PAGE}")
  file(STRINGS "${KALVOR_WEB_PAGE}" heading REGEX "<h1>kalvor [^<]*</h1>"
       LIMIT_COUNT 1)
  if(heading MATCHES "<h1>kalvor ${PROJECT_VERSION}</h1>")
    set(KALVOR_ZIP_HAS_PAGE ON)
    install(FILES "${KALVOR_WEB_PAGE}" DESTINATION .)
  else()
    message(WARNING "${KALVOR_WEB_PAGE} is not of version "
                    "${PROJECT_VERSION}: the ZIP goes without kalvor-web.html "
                    "(cmake --workflow --preset wasm builds it anew)")
  endif()
else()
  message(WARNING "No ${KALVOR_WEB_PAGE}: the ZIP goes without "
                  "kalvor-web.html (cmake --workflow --preset wasm builds it)")
endif()

set(CPACK_GENERATOR ZIP)
set(kalvor_zip_name "kalvor-${PROJECT_VERSION}-windows-x86_64")
set(CPACK_PACKAGE_FILE_NAME "${kalvor_zip_name}")
set(CPACK_PACKAGE_VENDOR "the kalvor authors")

# The tests under wine require the fixture `wine`, which starts it and runs
# the unit tests' program once, so that no test pays for a new prefix or the
# start of wine's services, however long they take on a loaded machine.
set(kalvor_wine_fixture FIXTURES_REQUIRED wine)
function(kalvor_wine_tests)
  add_test(NAME Wine.Started
           COMMAND sh -c "${kalvor_wine_start}; setarch -R wine \"$1\" --gtest_list_tests"
                   wine "$<TARGET_FILE:kalvor_test>")
  set_tests_properties(Wine.Started PROPERTIES FIXTURES_SETUP wine TIMEOUT 900)
  # The console writer on a console, wine's on the terminal of `script`,
  # where the test must run rather than skip itself.
  add_test(NAME ConsoleText.OnATerminal
           COMMAND sh -c [=[rm -f console-test.xml && script -qec "setarch -R wine '$0' --gtest_filter=ConsoleText.ACharacterCutByOneWriteIsCompletedByTheNext --gtest_output=xml:console-test.xml" /dev/null && grep -q 'result="completed"' console-test.xml]=]
                   "$<TARGET_FILE:kalvor_test>")
  set_tests_properties(ConsoleText.OnATerminal PROPERTIES
    ${kalvor_wine_fixture} TIMEOUT 120
    ENVIRONMENT "LANG=C.UTF-8;LC_ALL=C.UTF-8")
endfunction()

# The tests of the ZIP: it is made as the package step makes it, into a
# folder of the tests, and looked at unpacked, in wine's cmd too.
function(kalvor_zip_tests)
  set(folder "${CMAKE_BINARY_DIR}/zip-test")
  add_test(NAME Zip.Made
           COMMAND "${CMAKE_CPACK_COMMAND}" --config
                   "${CMAKE_BINARY_DIR}/CPackConfig.cmake" -B "${folder}")
  set_tests_properties(Zip.Made PROPERTIES FIXTURES_SETUP zip TIMEOUT 300)
  add_test(NAME Zip.AsAUserUnpacksIt
           COMMAND "${CMAKE_BINARY_DIR}/host/kalvor_e2e_test"
                   --gtest_filter=WindowsZip.*)
  set_tests_properties(Zip.AsAUserUnpacksIt PROPERTIES
    FIXTURES_REQUIRED "zip;wine" TIMEOUT 300
    ENVIRONMENT "KALVOR_UNDER_TEST=${KALVOR_UNDER_TEST};KALVOR_ZIP=${folder}/${kalvor_zip_name}.zip;KALVOR_ZIP_HAS_PAGE=${KALVOR_ZIP_HAS_PAGE}")
endfunction()
