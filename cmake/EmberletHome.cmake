# The home of the platform layer: the system's API the program's Win32 calls reach. Chosen once
# here, from the toolchain unless the cache says, and read by every folder in place of asking
# the toolchain again:
#   sdl    SDL2 over X11 and Wayland (platform/sdl/), Linux
#   win32  Windows' own API (platform/win32/), mingw-w64's toolchain
#   web    the browser's, over Emscripten's html5.h (platform/web/), Emscripten's toolchain
# A home needs its toolchain: another pairing stops the configuration with the reason.
set(emberlet_homes sdl win32 web)
if(WIN32)
    set(toolchain_home win32)
elseif(EMSCRIPTEN)
    set(toolchain_home web)
else()
    set(toolchain_home sdl)
endif()
set(EMBERLET_HOME ${toolchain_home} CACHE STRING "The platform layer's home: sdl, win32 or web")
set_property(CACHE EMBERLET_HOME PROPERTY STRINGS ${emberlet_homes})
if(NOT EMBERLET_HOME IN_LIST emberlet_homes)
    string(JOIN ", " homes ${emberlet_homes})
    message(FATAL_ERROR "EMBERLET_HOME is one of ${homes}, not '${EMBERLET_HOME}'")
endif()
if(NOT EMBERLET_HOME STREQUAL toolchain_home)
    message(FATAL_ERROR "EMBERLET_HOME=${EMBERLET_HOME} needs its own toolchain: this one builds "
                        "for the ${toolchain_home} home (the presets windows and web name theirs)")
endif()
message(STATUS "The platform layer's home: ${EMBERLET_HOME}")
