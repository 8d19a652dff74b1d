# The native Linux program: quelby (ELF) on the X11/GTK 3 platform layer.
# Every source in src/platform/linux joins the platform library.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QUELBY_GTK REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(QUELBY_X11 REQUIRED IMPORTED_TARGET x11 xtst xext)
pkg_check_modules(QUELBY_SECRET REQUIRED IMPORTED_TARGET libsecret-1)
find_package(OpenSSL REQUIRED)

file(GLOB QUELBY_LINUX_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/linux/*.cpp)
add_library(quelby_linux STATIC ${QUELBY_LINUX_SOURCES} src/platform/openssl_gcm.cpp)
target_link_libraries(quelby_linux PUBLIC quelby_core PkgConfig::QUELBY_GTK PkgConfig::QUELBY_X11
                      PkgConfig::QUELBY_SECRET OpenSSL::Crypto)

if(EXISTS ${CMAKE_SOURCE_DIR}/src/app/main_linux.cpp)
  add_executable(quelby src/app/main_linux.cpp)
  target_link_libraries(quelby PRIVATE quelby_linux)
endif()

if(EXISTS ${CMAKE_SOURCE_DIR}/e2e-linux/CMakeLists.txt)
  add_subdirectory(e2e-linux)
endif()
