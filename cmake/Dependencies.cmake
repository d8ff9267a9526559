# Every outside library Vantaro builds with, found once here so that the layers and the
# shared library that joins them name the same imported targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# D-Bus for the form framework's media player service on the desktop's session bus.
find_package(Qt6 REQUIRED COMPONENTS Widgets DBus)
# Xlib with the extensions for the root window and its background, the screen saver
# and the monitor list.
find_package(X11 REQUIRED COMPONENTS Xss Xrandr Xinerama Xcomposite)

set(VANTARO_FFMPEG_MODULES libavformat libavcodec libavutil libswscale libswresample)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET ${VANTARO_FFMPEG_MODULES})
# Two of FFmpeg's libraries are not linked but loaded the first time they are needed
# (platform/dshow/ffmpeg/LoadedLibrary.h): the filter library, when a picture needs a
# filter chain, and the device library (cameras, the X screen, sound inputs), when a
# device is listed or opened. Linking either costs every process some 15-20 MB and
# dozens more libraries at start-up. Their headers are used, and their versioned names
# (the sonames of the libraries pkg-config names) are built in; the Debian package
# depends on them by name (Packaging.cmake).
function(vantaro_loaded_library prefix module)
  pkg_check_modules(${prefix} REQUIRED ${module})
  string(REGEX REPLACE "^lib" "" _name ${module})
  find_library(VANTARO_${prefix}_LIBRARY NAMES ${_name} HINTS ${${prefix}_LIBRARY_DIRS} NO_CACHE)
  if(NOT VANTARO_${prefix}_LIBRARY)
    message(FATAL_ERROR "${module}: no library file in ${${prefix}_LIBRARY_DIRS}")
  endif()
  set(_soname "")
  if(CMAKE_OBJDUMP)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${VANTARO_${prefix}_LIBRARY} OUTPUT_VARIABLE _headers ERROR_QUIET)
    if(_headers MATCHES "SONAME +([^\n ]+)")
      set(_soname ${CMAKE_MATCH_1})
    endif()
  endif()
  if(NOT _soname)
    # FFmpeg names its libraries by their major version.
    string(REGEX MATCH "^[0-9]+" _major "${${prefix}_VERSION}")
    set(_soname ${module}.so.${_major})
  endif()
  set(VANTARO_${prefix}_LIBRARY ${VANTARO_${prefix}_LIBRARY} PARENT_SCOPE)
  set(VANTARO_${prefix}_SONAME ${_soname} PARENT_SCOPE)
  set(${prefix}_INCLUDE_DIRS ${${prefix}_INCLUDE_DIRS} PARENT_SCOPE)
endfunction()
vantaro_loaded_library(AVFILTER libavfilter)
vantaro_loaded_library(AVDEVICE libavdevice)
# Shared memory handed to the X server as a file (the desktop's picture).
pkg_check_modules(XCBSHM REQUIRED IMPORTED_TARGET xcb-shm)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
pkg_check_modules(GSF REQUIRED IMPORTED_TARGET libgsf-1)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)
pkg_check_modules(DVDNAV REQUIRED IMPORTED_TARGET dvdnav dvdread)
# Caption text drawn for the line-21 decoders.
pkg_check_modules(LIBASS REQUIRED IMPORTED_TARGET libass)

# What the layers link privately, all of which a static link of them needs (the CMake
# package, VantaroConfig.cmake.in, finds each of them again for Vantaro::VantaroStatic).
set(VANTARO_PRIVATE_DEPS Qt6::Widgets Qt6::DBus X11::X11 X11::Xext X11::Xss X11::Xrandr X11::Xinerama X11::Xcomposite X11::xcb PkgConfig::XCBSHM PkgConfig::FFMPEG ${CMAKE_DL_LIBS} PkgConfig::ALSA PkgConfig::GSF
                         PkgConfig::ICU PkgConfig::DVDNAV PkgConfig::LIBASS Threads::Threads)
