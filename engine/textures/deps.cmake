# Pictures (libpng, libjpeg-turbo), atlas packing (stb_rect_pack), the atlas property list
# (pugixml) and the atlas container's compression (zlib). A build that brings these libraries
# itself (the Android app's) defines the PkgConfig:: targets first.
if(NOT TARGET PkgConfig::ZORVANTA_STB)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ZORVANTA_STB REQUIRED IMPORTED_TARGET GLOBAL stb)
endif()
if(NOT TARGET PkgConfig::ZORVANTA_PICTURES)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ZORVANTA_PICTURES REQUIRED IMPORTED_TARGET GLOBAL libpng libjpeg)
endif()
find_package(pugixml CONFIG REQUIRED)
find_package(ZLIB REQUIRED)
target_link_libraries(engine PRIVATE PkgConfig::ZORVANTA_STB PkgConfig::ZORVANTA_PICTURES pugixml::pugixml ZLIB::ZLIB)
# Numbers of the property list: fast_float reads them the same under every locale and C++ library.
find_path(ZORVANTA_FAST_FLOAT_INCLUDE_DIR fast_float/fast_float.h REQUIRED)
target_include_directories(engine SYSTEM PRIVATE ${ZORVANTA_FAST_FLOAT_INCLUDE_DIR})
