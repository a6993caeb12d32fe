# The Windows build, cross-compiled: kalvor.exe, a launcher that runs it
# under wine on the files of the folder it is started in (the end-to-end
# tests use it), and the ZIP package.

# Wine's prefix made and its server kept running before anything runs under
# wine, detached from the build's output: the services of a first wine
# process would otherwise hold the pipe of ctest or make open.
find_program(KALVOR_WINE wine NO_CMAKE_FIND_ROOT_PATH)
if(KALVOR_WINE)
  execute_process(COMMAND sh -c "wineboot -i >/dev/null 2>&1 </dev/null; wineserver -p >/dev/null 2>&1 </dev/null"
                  TIMEOUT 120)
endif()

# The command line in UTF-16.
target_link_libraries(kalvor_common PRIVATE shell32)

# The launcher runs the kalvor.exe beside itself, so that the two copied
# together run wherever they are.
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/kalvor"
     CONTENT "#!/bin/sh
# kalvor.exe under wine, on the files of this folder.
WINEDEBUG=-all exec wine \"$(dirname \"$0\")/$<TARGET_FILE_NAME:kalvor>\" \"$@\"
"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                      GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# What the end-to-end tests run.
set(KALVOR_UNDER_TEST "windows:${CMAKE_BINARY_DIR}/kalvor")
