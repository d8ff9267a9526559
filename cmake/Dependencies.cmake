# Every outside library Vantaro builds with, found once here so that the layers and the
# shared library that joins them name the same imported targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Widgets)
# Xlib with the extensions for the root window, the screen saver and the monitor list.
find_package(X11 REQUIRED COMPONENTS Xss Xrandr Xinerama)

set(VANTARO_FFMPEG_MODULES libavformat libavcodec libavfilter libavutil libswscale libswresample)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET ${VANTARO_FFMPEG_MODULES})
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
pkg_check_modules(GSF REQUIRED IMPORTED_TARGET libgsf-1)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)
pkg_check_modules(DVDNAV REQUIRED IMPORTED_TARGET dvdnav dvdread)
# Caption text drawn for the line-21 decoders.
pkg_check_modules(LIBASS REQUIRED IMPORTED_TARGET libass)

# What the layers link privately, all of which a static link of them needs.
set(VANTARO_PRIVATE_DEPS Qt6::Widgets X11::X11 X11::Xext X11::Xss X11::Xrandr X11::Xinerama X11::xcb PkgConfig::FFMPEG PkgConfig::ALSA PkgConfig::GSF
                         PkgConfig::ICU PkgConfig::DVDNAV PkgConfig::LIBASS Threads::Threads)
