# Initial cache of the WebAssembly build, made by scripts/build-web.sh:
#   emcmake cmake -C web/cmake/WasmCache.cmake -S . -B build-web/wasm
# It holds the Qt-free targets only: the engine and its layer, the page's
# binding (web/) and the engine's unit tests, which ctest runs under node.
set(NORVALTO_BUILD_GUI OFF CACHE BOOL "")
set(NORVALTO_BUILD_CLI OFF CACHE BOOL "")
set(NORVALTO_BUILD_LISTS OFF CACHE BOOL "")
set(NORVALTO_BUILD_BENCH OFF CACHE BOOL "")
set(NORVALTO_BUILD_TESTS ON CACHE BOOL "")
set(NORVALTO_INSTALL OFF CACHE BOOL "")
set(CMAKE_BUILD_TYPE MinSizeRel CACHE STRING "")

# The engine reports errors as C++ exceptions; without exceptions emscripten
# aborts on a throw and a message comes out as a number. WebAssembly's own
# exceptions (browsers since 2021, node 17), not emscripten's JavaScript
# ones, which send every call that may throw through JavaScript and made the
# list conversion several times slower. Forced, so that a build folder made
# with the old flags takes them (build-web.sh runs this file every time).
set(CMAKE_CXX_FLAGS "-fwasm-exceptions" CACHE STRING "" FORCE)
# The test programs run under node: the wasm inside the .js (node's fetch
# cannot read a file beside it) and main's status passed on as the exit
# status. The page's module (web/CMakeLists.txt) overrides what it needs.
set(CMAKE_EXE_LINKER_FLAGS "-fwasm-exceptions -sSINGLE_FILE=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1" CACHE STRING "" FORCE)

# emcmake finds no GoogleTest: it is built from Debian's sources, threads off.
set(GTest_DIR "${CMAKE_CURRENT_LIST_DIR}/gtest" CACHE PATH "")
set(gtest_disable_pthreads ON CACHE BOOL "")
set(INSTALL_GTEST OFF CACHE BOOL "")
