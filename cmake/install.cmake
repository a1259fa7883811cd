# The installed tree and the Debian package: bin/outpost, share/outpost (the level maps), a
# desktop entry, icons drawn at several sizes and a man page made from the README.
include(GNUInstallDirs)
find_package(ZLIB REQUIRED)

add_executable(outpost_icons ${CMAKE_SOURCE_DIR}/tools/icons/make_icons.cpp)
target_link_libraries(outpost_icons PRIVATE ZLIB::ZLIB)

set(OUTPOST_ICON_SIZES 16 24 32 48 64 128 256 512)
set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_files "")
foreach(size ${OUTPOST_ICON_SIZES})
  list(APPEND icon_files ${icon_dir}/outpost-${size}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
  COMMAND outpost_icons ${icon_dir} ${OUTPOST_ICON_SIZES}
  DEPENDS outpost_icons VERBATIM)

set(man_page ${CMAKE_BINARY_DIR}/outpost.6.gz)
add_custom_command(OUTPUT ${man_page}
  COMMAND ${CMAKE_SOURCE_DIR}/tools/make-man ${CMAKE_SOURCE_DIR}/README.md ${man_page}
  DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/tools/make-man VERBATIM)
add_custom_target(outpost_install_files ALL DEPENDS ${icon_files} ${man_page})

install(TARGETS outpost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/outpost)
install(FILES ${CMAKE_SOURCE_DIR}/tools/outpost.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${OUTPOST_ICON_SIZES})
  install(FILES ${icon_dir}/outpost-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME outpost.png)
endforeach()
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The package's library dependencies come from dpkg-shlibdeps; SDL opens GL and EGL at run
# time and the briefings need a CJK font, so those are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME outpost)
set(CPACK_PACKAGE_VERSION 0.3.0)
set(CPACK_PACKAGE_CONTACT "outpost developers <outpost@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person shooter with thirty missions")
set(CPACK_PACKAGE_DESCRIPTION
  "Buy, equip and upgrade twelve weapons, fight through thirty missions in three modes and\
 come back for the daily reward and the spin wheel. Plays with keyboard, mouse, gamepad or\
 touch.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgles2, fonts-wqy-microhei")
# Emoji in a player's name are drawn from this face; without it they show as a box.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-symbola")
set(CPACK_STRIP_FILES ON)
include(CPack)
