# `cpack -G DEB` builds a Debian package of what data/CMakeLists.txt installs. Its dependencies
# come from dpkg-shlibdeps (dpkg-dev), so they are the runtime libraries the binary really links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME magnifier)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Magnifier developers <maintainers@users.noreply.c-seed-68506b41.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen magnifier that follows the mouse pointer")
# One paragraph, wrapped for the control file's 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "A small borderless window stays above the others beside the mouse
pointer and shows the screen around the pointer magnified 1.5 to 37.5 times,
with the colour of the pixel beside the pointer as text. Hold F12 to magnify
more and F11 to magnify less; F10 quits. The keys work whichever window has
the focus. For X11 desktops.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The readout's face is found through fontconfig at run time, so no library names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/packaging_windows.cmake)
endif()
include(CPack)
