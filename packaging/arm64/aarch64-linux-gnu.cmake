# Cross-compiling the program for Debian's arm64 (a Raspberry Pi's 64-bit Debian, arm64 boards
# and laptops) on an x86-64 Debian: the aarch64-linux-gnu compilers (g++-aarch64-linux-gnu),
# the arm64 libraries installed beside this machine's by dpkg's multiarch (scripts/deps.sh
# arm64), and qemu-aarch64 to run the programs and tests here.
# Usage: cmake -DCMAKE_TOOLCHAIN_FILE=packaging/arm64/aarch64-linux-gnu.cmake ...
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# CPack strips the package's program with the target's strip.
set(CMAKE_STRIP aarch64-linux-gnu-strip CACHE FILEPATH "strip for arm64 programs")

# Libraries, their CMake packages and pkg-config files from the multiarch folders of arm64
# (/usr/lib/aarch64-linux-gnu, /usr/include/aarch64-linux-gnu); programs from this machine.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")

# qemu-user runs arm64 programs with the arm64 loader that libc6:arm64 installs; CTest and the
# test scripts run the build's programs through it, by its full path (a compositor's client may
# have another PATH). One word: the scripts take it as one.
find_program(EMBERLET_QEMU qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${EMBERLET_QEMU})
