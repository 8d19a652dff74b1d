# The native Linux program: quelby (ELF) on the X11/GTK 3 platform layer.
# Every source in src/platform/linux joins the platform library.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QUELBY_GTK REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(QUELBY_X11 REQUIRED IMPORTED_TARGET x11 xtst xext xcomposite xscrnsaver)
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

# The Linux services' own tests, on the host (no display needed).
enable_testing()
find_package(GTest REQUIRED)
file(GLOB QUELBY_LINUX_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/linux/*_test.cpp)
add_executable(quelby_linux_tests ${QUELBY_LINUX_TEST_SOURCES})
target_link_libraries(quelby_linux_tests PRIVATE quelby_linux GTest::gtest_main)
target_compile_definitions(quelby_linux_tests PRIVATE QUELBY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
include(GoogleTest)
gtest_discover_tests(quelby_linux_tests DISCOVERY_TIMEOUT 60)

# The Debian package (cpack -G DEB in build/linux): the program, its desktop
# entry, its icon in the hicolor theme, and an autostart entry that a user
# turns on by copying it to ~/.config/autostart (the package installs it
# under /usr/share/quelby, so nobody's session starts it unasked).
include(GNUInstallDirs)
install(TARGETS quelby RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/linux/quelby.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/linux/quelby-16.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/16x16/apps
        RENAME quelby.png)
install(FILES packaging/linux/quelby-32.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
        RENAME quelby.png)
install(FILES packaging/linux/quelby-autostart.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/quelby
        RENAME quelby.desktop)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelby)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quelby <quelby@quelby.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tray utility: spot zoom, password typer and window notes")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Links open with xdg-open; a keyring keeps the password key where one runs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager")
set(CPACK_STRIP_FILES ON)
include(CPack)

# The forms on a real X display: a virtual one from xvfb-run, with openbox.
file(GLOB QUELBY_LINUX_DISPLAY_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/linux/display/*_test.cpp)
add_executable(quelby_linux_display_tests ${QUELBY_LINUX_DISPLAY_TEST_SOURCES})
target_link_libraries(quelby_linux_display_tests PRIVATE quelby_linux GTest::gtest)
find_program(QUELBY_XVFB_RUN xvfb-run)
find_program(QUELBY_OPENBOX openbox)
if(QUELBY_XVFB_RUN AND QUELBY_OPENBOX)
  add_test(NAME LinuxForms.OnAVirtualDisplay
           COMMAND ${QUELBY_XVFB_RUN} -a -s "-screen 0 1280x800x24"
                   ${CMAKE_SOURCE_DIR}/tests/linux/display/run_with_wm.sh $<TARGET_FILE:quelby_linux_display_tests>)
endif()

if(EXISTS ${CMAKE_SOURCE_DIR}/e2e-linux/CMakeLists.txt)
  add_subdirectory(e2e-linux)
endif()

# The Linux typist against its floor (bench/linux_typing.sh runs it).
add_executable(quelby_linux_typing_bench ${CMAKE_SOURCE_DIR}/bench/linux_typing_bench.cpp)
target_link_libraries(quelby_linux_typing_bench PRIVATE quelby_linux)

# The start floor (one window, one tray icon through the program's tray) and
# the zoom tick against its floor (bench/linux_start.sh runs both).
add_executable(quelby_linux_start_floor ${CMAKE_SOURCE_DIR}/bench/linux_start_floor.cpp)
target_link_libraries(quelby_linux_start_floor PRIVATE quelby_linux)
add_executable(quelby_linux_zoom_bench ${CMAKE_SOURCE_DIR}/bench/linux_zoom_bench.cpp)
target_link_libraries(quelby_linux_zoom_bench PRIVATE quelby_linux)
