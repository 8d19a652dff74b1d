# The native Linux program: quelby (ELF) on the X11/GTK 3 platform layer.
# Every source in src/platform/linux joins the platform library.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QUELBY_GTK REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(QUELBY_X11 REQUIRED IMPORTED_TARGET x11 xtst xext)
pkg_check_modules(QUELBY_SECRET REQUIRED IMPORTED_TARGET libsecret-1)
find_package(OpenSSL REQUIRED)

# The images of res/, built into the program.
set(QUELBY_RESOURCES_CPP ${CMAKE_BINARY_DIR}/generated/linux_resources_data.cpp)
file(GLOB QUELBY_RESOURCE_FILES ${CMAKE_SOURCE_DIR}/res/icons/*.ico ${CMAKE_SOURCE_DIR}/res/*.bmp)
add_custom_command(
  OUTPUT ${QUELBY_RESOURCES_CPP}
  COMMAND ${CMAKE_COMMAND} -DRES_DIR=${CMAKE_SOURCE_DIR}/res -DOUTPUT=${QUELBY_RESOURCES_CPP}
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_resources.cmake
  DEPENDS ${QUELBY_RESOURCE_FILES} ${CMAKE_SOURCE_DIR}/cmake/embed_resources.cmake
  COMMENT "Embedding the program's images")

file(GLOB QUELBY_LINUX_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/linux/*.cpp)
add_library(quelby_linux STATIC ${QUELBY_LINUX_SOURCES} src/platform/openssl_gcm.cpp ${QUELBY_RESOURCES_CPP})
target_link_libraries(quelby_linux PUBLIC quelby_core PkgConfig::QUELBY_GTK PkgConfig::QUELBY_X11
                      PkgConfig::QUELBY_SECRET OpenSSL::Crypto)

if(EXISTS ${CMAKE_SOURCE_DIR}/src/app/main_linux.cpp)
  add_executable(quelby src/app/main_linux.cpp)
  target_link_libraries(quelby PRIVATE quelby_linux)
endif()

# Each window of the program on its own, for screenshots on a display.
add_executable(quelby_window_gallery tests/linux/window_gallery.cpp)
target_link_libraries(quelby_window_gallery PRIVATE quelby_linux)

if(EXISTS ${CMAKE_SOURCE_DIR}/e2e-linux/CMakeLists.txt)
  add_subdirectory(e2e-linux)
endif()
