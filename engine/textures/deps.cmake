# Pictures (stb_image, stb_image_write, stb_rect_pack), the atlas property list (pugixml)
# and the atlas container's compression (zlib).
# A build that brings stb itself (the Android app's) defines PkgConfig::ZORVANTA_STB first.
if(NOT TARGET PkgConfig::ZORVANTA_STB)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ZORVANTA_STB REQUIRED IMPORTED_TARGET GLOBAL stb)
endif()
find_package(pugixml CONFIG REQUIRED)
find_package(ZLIB REQUIRED)
target_link_libraries(engine PRIVATE PkgConfig::ZORVANTA_STB pugixml::pugixml ZLIB::ZLIB)
