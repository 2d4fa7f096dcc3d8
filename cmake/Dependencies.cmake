# Every library comes from Debian (scripts/install-deps.sh installs them).
find_package(Threads REQUIRED)
find_package(Protobuf REQUIRED)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
# Drawing: FreeType for text, stb for PNG files, SDL2 for the desktop window.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
find_path(TOLUA_INCLUDE_DIR tolua++.h REQUIRED)
find_program(TOLUA_PROGRAM NAMES tolua++5.1 tolua++ REQUIRED)
find_library(TOLUA_STATIC_LIB NAMES libtolua++5.1.a PATHS /usr/lib /usr/lib/x86_64-linux-gnu REQUIRED)
find_library(CJSON_STATIC_LIB NAMES liblua5.1-cjson.a PATHS /usr/lib/x86_64-linux-gnu /usr/lib REQUIRED)
find_path(HTTPLIB_INCLUDE_DIR httplib.h)

# Lua: LuaJIT only. tolua++ and lua-cjson are static and resolve their Lua
# symbols against LuaJIT, never liblua5.1.
add_library(vireth_lua INTERFACE)
target_include_directories(vireth_lua SYSTEM INTERFACE ${LUAJIT_INCLUDE_DIRS} ${TOLUA_INCLUDE_DIR})
target_link_libraries(vireth_lua INTERFACE ${TOLUA_STATIC_LIB} ${CJSON_STATIC_LIB} PkgConfig::LUAJIT ${CMAKE_DL_LIBS} m)

add_library(vireth_rapidjson INTERFACE)
target_include_directories(vireth_rapidjson SYSTEM INTERFACE ${RAPIDJSON_INCLUDE_DIR})
target_compile_definitions(vireth_rapidjson INTERFACE RAPIDJSON_HAS_STDSTRING=1)

if(VIRETH_BUILD_TESTS)
  find_package(GTest REQUIRED)
  find_package(benchmark QUIET)
  include(GoogleTest)
endif()
