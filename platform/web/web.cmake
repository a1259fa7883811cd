# The web build's libraries: tools/web builds SDL2, SDL2_ttf, freetype, Bullet and SQLite with
# emscripten into one prefix (OUTPOST_WEB_PREFIX); this makes the targets the native build
# gets from the system (SDL2::SDL2, SDL2_ttf::SDL2_ttf, PkgConfig::SQLITE3, PkgConfig::BULLET,
# glm::glm) point there, and keeps the host's /usr/include out.
set(OUTPOST_WEB_PREFIX "" CACHE PATH "Prefix holding the libraries built for the web (tools/web)")
if(NOT IS_DIRECTORY "${OUTPOST_WEB_PREFIX}/lib")
  message(FATAL_ERROR "OUTPOST_WEB_PREFIX must name the libraries tools/web builds; run tools/web")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${OUTPOST_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${OUTPOST_WEB_PREFIX}")
set(glm_DIR "${CMAKE_CURRENT_LIST_DIR}/cmake/glm")
set(OUTPOST_WEB_INCLUDE "${OUTPOST_WEB_PREFIX}/include")

# SQLite and Bullet are found through pkg-config as on the desktop; their files are written
# here because the prefix has only the archives and headers.
set(web_pc "${CMAKE_BINARY_DIR}/web-pkgconfig")
file(MAKE_DIRECTORY "${web_pc}")
file(WRITE "${web_pc}/sqlite3.pc" "Name: sqlite3\nDescription: SQLite\nVersion: 3\n\
Cflags: -I${OUTPOST_WEB_INCLUDE}\nLibs: -L${OUTPOST_WEB_PREFIX}/lib -lsqlite3\n")
file(WRITE "${web_pc}/bullet.pc" "Name: bullet\nDescription: Bullet\nVersion: 3\n\
Cflags: -I${OUTPOST_WEB_INCLUDE}/bullet\n\
Libs: -L${OUTPOST_WEB_PREFIX}/lib -lBulletDynamics -lBulletCollision -lLinearMath\n")
set(ENV{PKG_CONFIG_LIBDIR} "${web_pc}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
# A static SDL2_ttf install names its target -static only.
if(NOT TARGET SDL2_ttf::SDL2_ttf AND TARGET SDL2_ttf::SDL2_ttf-static)
  add_library(SDL2_ttf::SDL2_ttf INTERFACE IMPORTED GLOBAL)
  target_link_libraries(SDL2_ttf::SDL2_ttf INTERFACE SDL2_ttf::SDL2_ttf-static)
endif()
if(NOT TARGET SDL2::SDL2 AND TARGET SDL2::SDL2-static)
  add_library(SDL2::SDL2 INTERFACE IMPORTED GLOBAL)
  target_link_libraries(SDL2::SDL2 INTERFACE SDL2::SDL2-static)
endif()


# Its libc++ has coroutines only under std::experimental (engine/coroutine_compat.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)

# emcc's JavaScript optimiser needs Debian's node modules, which node does not search by itself;
# set here too so that `cmake --build build-web` works outside tools/web.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
