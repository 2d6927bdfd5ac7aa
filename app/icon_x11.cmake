# The application icon: the committed PNGs of data/icons/ are decoded at build time into arrays
# that app/icon_x11.cpp compiles in. Included from app/CMakeLists.txt after the `app` library.
find_package(PNG REQUIRED)
add_executable(embed_icons ${PROJECT_SOURCE_DIR}/cmake/embed_icons.cpp)
target_link_libraries(embed_icons PRIVATE PNG::PNG)

set(icon_pngs "")
foreach(size 16 32 48 64)
  list(APPEND icon_pngs ${PROJECT_SOURCE_DIR}/data/icons/magnifier-${size}.png)
endforeach()
set(icon_inc ${PROJECT_BINARY_DIR}/generated/app/icon_pixels.inc)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/generated/app)
add_custom_command(
  OUTPUT ${icon_inc}
  COMMAND embed_icons ${icon_inc} ${icon_pngs}
  DEPENDS embed_icons ${icon_pngs}
  COMMENT "Embedding the application icons")

target_sources(app PRIVATE ${CMAKE_CURRENT_LIST_DIR}/icon_x11.cpp ${icon_inc})
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/icon_x11.cpp PROPERTIES
  INCLUDE_DIRECTORIES ${PROJECT_BINARY_DIR}/generated)
