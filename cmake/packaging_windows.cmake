# Windows packages: `cpack -G ZIP`, a portable folder (the program, README, licence), and
# `cpack -G NSIS`, an installer for the user alone (no administrator rights): the program in the
# user's own programs folder, a Start-menu entry with its icon, an uninstaller. The installer
# script is ours (data/windows/NSIS.template.in): CMake's own asks for administrator rights.
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_VENDOR "Magnifier developers")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Magnifier)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Magnifier)
set(CPACK_NSIS_PACKAGE_NAME Magnifier)
set(CPACK_NSIS_DISPLAY_NAME Magnifier)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/data/icons/magnifier.ico)
list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/data/windows)
