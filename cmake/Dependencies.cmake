# Every outside library Vantaro builds with, found once here so that the layers and the
# shared library that joins them name the same imported targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# D-Bus for the form framework's media player service on the desktop's session bus.
find_package(Qt6 REQUIRED COMPONENTS Widgets DBus)
# Xlib with the extensions for the root window and its background, the screen saver
# and the monitor list.
find_package(X11 REQUIRED COMPONENTS Xss Xrandr Xinerama Xcomposite)

# libavdevice reaches the capture devices (cameras, the X screen, sound inputs).
set(VANTARO_FFMPEG_MODULES libavformat libavcodec libavutil libswscale libswresample libavdevice)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET ${VANTARO_FFMPEG_MODULES})
# The filter library is not linked: the video filters load it the first time a chain is
# built (most files need none, and linking it costs every process about 20 MB). Its
# headers are used, and its versioned name (the soname of the library pkg-config names)
# is built in; the Debian package depends on it by name (Packaging.cmake).
pkg_check_modules(AVFILTER REQUIRED libavfilter)
find_library(VANTARO_AVFILTER_LIBRARY NAMES avfilter HINTS ${AVFILTER_LIBRARY_DIRS} NO_CACHE)
if(NOT VANTARO_AVFILTER_LIBRARY)
  message(FATAL_ERROR "libavfilter: no library file in ${AVFILTER_LIBRARY_DIRS}")
endif()
set(VANTARO_AVFILTER_SONAME "")
if(CMAKE_OBJDUMP)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${VANTARO_AVFILTER_LIBRARY} OUTPUT_VARIABLE _avfilter_headers ERROR_QUIET)
  if(_avfilter_headers MATCHES "SONAME +([^\n ]+)")
    set(VANTARO_AVFILTER_SONAME ${CMAKE_MATCH_1})
  endif()
endif()
if(NOT VANTARO_AVFILTER_SONAME)
  # FFmpeg names its libraries by their major version.
  string(REGEX MATCH "^[0-9]+" _avfilter_major "${AVFILTER_VERSION}")
  set(VANTARO_AVFILTER_SONAME libavfilter.so.${_avfilter_major})
endif()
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
