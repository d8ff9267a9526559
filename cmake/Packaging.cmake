# The Debian package, made by `cpack -G DEB` in a build folder:
# vantaro_<version>_<arch>.deb with the player, vantaro-graphs, the shared library,
# the headers and CMake/pkg-config files, the desktop entry, icon and manual pages.
# Its dependencies are the runtime packages the binaries link, as dpkg-shlibdeps finds them,
# the filter library, which the programs load only when a picture needs filtering, so
# that dpkg-shlibdeps does not see it: named here by the package that holds its versioned
# file on the build machine, with the version its shlibs entry asks for; and the fonts.
set(CPACK_PACKAGE_NAME vantaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vantaro developers")
set(CPACK_PACKAGE_CONTACT "Vantaro developers <vantaro@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Media player whose picture moves between two windows while it plays")
set(CPACK_PACKAGE_DESCRIPTION
    "Vantaro plays media files decoded by FFmpeg, with sound through ALSA, and moves the
picture between a slot in its main window and a resizable video window without
interrupting playback. The package also holds the component library it is made of
(TFilterGraph, TDSVideoWindowEx2) with its headers, CMake package and pkg-config file,
and vantaro-graphs, which shows the media graphs of running Vantaro programs.")
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries loaded at run time are no link dependency, so dpkg-shlibdeps cannot see
# them: each one's package, as dpkg-shlibdeps would have written it.
set(_loaded_depends "")
foreach(_prefix AVFILTER AVDEVICE)
  get_filename_component(_file ${VANTARO_${_prefix}_LIBRARY} DIRECTORY)
  set(_file ${_file}/${VANTARO_${_prefix}_SONAME})
  execute_process(COMMAND dpkg-query -S ${_file} OUTPUT_VARIABLE _owner ERROR_QUIET)
  if(_owner MATCHES "^([^:, ]+)")
    set(_package ${CMAKE_MATCH_1})
    execute_process(COMMAND dpkg-query --control-show ${_package} shlibs OUTPUT_VARIABLE _shlibs ERROR_QUIET)
    # "libavfilter 8 libavfilter8 (>= 7:5.1.9)"
    if(_shlibs MATCHES "(^|\n)[^ \n]+ [^ \n]+ (${_package}[^\n]*)")
      list(APPEND _loaded_depends "${CMAKE_MATCH_2}")
    else()
      list(APPEND _loaded_depends "${_package}")
    endif()
  else()
    message(WARNING "No Debian package holds ${_file}: the package will not depend on it")
  endif()
endforeach()
list(JOIN _loaded_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# The shared library's own folder, so dpkg-shlibdeps finds it while it looks at the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/library)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# Subtitles and captions are drawn with the faces fontconfig finds (sans-serif for subtitles,
# monospace for captions); without a font they stay blank, so a font family with both is a
# dependency, DejaVu first (what the tests are drawn with).
set(_font_depends "fonts-dejavu-core | fonts-liberation2 | fonts-freefont-ttf")
if(CPACK_DEBIAN_PACKAGE_DEPENDS)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${_font_depends}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${_font_depends}")
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)
