# What `cmake --install` puts where (GNU locations): the two programs, the component
# library with its public headers, a CMake package (find_package(Vantaro) gives
# Vantaro::Vantaro) and a pkg-config file (vantaro.pc); the desktop entry, icon and
# manual pages of the programs.
include(CMakePackageConfigHelpers)

set(VANTARO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Vantaro)

# The programs carry the layers themselves (linked statically); other programs use
# the shared library.
install(TARGETS vantaro vantaro-graphs RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT player)

install(TARGETS vantaro_shared EXPORT VantaroTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT development)
install(EXPORT VantaroTargets NAMESPACE Vantaro:: DESTINATION ${VANTARO_CMAKE_DIR} COMPONENT development)

if(VANTARO_STATIC_LIBRARY)
  install(TARGETS vantaro_static vantaro_media vantaro_vcl vantaro_dshow vantaro_win vantaro_com EXPORT VantaroStaticTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}/vantaro-static COMPONENT development)
  install(EXPORT VantaroStaticTargets NAMESPACE Vantaro:: DESTINATION ${VANTARO_CMAKE_DIR}
          COMPONENT development)
endif()

# Public headers: those the component headers and the form framework's entry points
# include, found by the compiler itself at install time, so the list never goes stale.
# Nothing of the tests and no header naming Qt, FFmpeg or another private library.
set(VANTARO_PUBLIC_HEADER_ROOTS
  media/Vantaro.h media/DSUtil.h
  platform/vcl/Application.h platform/vcl/Form.h platform/vcl/Panel.h platform/vcl/Screen.h
  platform/vcl/Monitor.h platform/vcl/Mouse.h platform/vcl/MainMenu.h platform/vcl/PopupMenu.h
  platform/vcl/MenuItem.h platform/vcl/Button.h platform/vcl/TrackBar.h platform/vcl/OpenDialog.h
  platform/vcl/ToolBar.h platform/vcl/ToolButton.h platform/vcl/Exception.h platform/vcl/PropertyFrame.h
  platform/com/Utf16.h)
install(CODE "
  set(VANTARO_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
  set(VANTARO_COMPILER \"${CMAKE_CXX_COMPILER}\")
  set(VANTARO_ROOTS \"${VANTARO_PUBLIC_HEADER_ROOTS}\")
  set(VANTARO_HEADER_DEST \"${CMAKE_INSTALL_INCLUDEDIR}/vantaro\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/InstallPublicHeaders.cmake\")
" COMPONENT development)
# Headers that moved keep a forwarding header at their old path for one release.
install(DIRECTORY cmake/forwarding/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vantaro COMPONENT development)
install(FILES ${CMAKE_BINARY_DIR}/generated/VantaroVersion.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vantaro COMPONENT development)

configure_package_config_file(cmake/VantaroConfig.cmake.in ${CMAKE_BINARY_DIR}/VantaroConfig.cmake
                              INSTALL_DESTINATION ${VANTARO_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/VantaroConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/VantaroConfig.cmake ${CMAKE_BINARY_DIR}/VantaroConfigVersion.cmake
        DESTINATION ${VANTARO_CMAKE_DIR} COMPONENT development)

# vantaro.pc finds the prefix from its own place, so the tree can be moved or packaged.
file(RELATIVE_PATH VANTARO_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(cmake/vantaro.pc.in ${CMAKE_BINARY_DIR}/vantaro.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/vantaro.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT development)

# The desktop entry offers the player for the types in packaging/mime-types.
file(STRINGS packaging/mime-types _vantaro_mime_types REGEX "^[a-z]")
list(JOIN _vantaro_mime_types ";" VANTARO_MIME_TYPES)
set(VANTARO_MIME_TYPES "${VANTARO_MIME_TYPES};")
configure_file(packaging/vantaro.desktop.in ${CMAKE_BINARY_DIR}/packaging/vantaro.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/vantaro.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT player)
install(FILES packaging/vantaro.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        COMPONENT player)
install(FILES packaging/man/vantaro.1 packaging/man/vantaro-graphs.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT player)
install(FILES README.md CHANGES DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantaro COMPONENT player)
