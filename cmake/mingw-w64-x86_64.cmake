# Cross toolchain: a Debian host building for 64-bit Windows with MinGW-w64 GCC, posix threads
# (std::thread and std::mutex need them). scripts/windows.sh passes it to Qt's own toolchain file,
# which adds the Qt prefix to the search paths and takes moc, uic and rcc from the host's Qt.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUENLARK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${QUENLARK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUENLARK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${QUENLARK_MINGW_TRIPLE}-windres)
set(CMAKE_AR     /usr/bin/${QUENLARK_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${QUENLARK_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP  /usr/bin/${QUENLARK_MINGW_TRIPLE}-strip CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH /usr/${QUENLARK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Host tools (moc, uic, rcc) from the build machine's own Qt of the same version.
set(QT_HOST_PATH /usr CACHE PATH "")
