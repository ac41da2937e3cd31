# Pictures (libpng, libjpeg-turbo), atlas packing (stb_rect_pack), the atlas property list
# (pugixml) and the atlas container's compression (zlib). A build that brings these libraries
# itself (the Android app's) defines the PkgConfig:: targets first.
if(NOT TARGET PkgConfig::ENGINE_STB)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ENGINE_STB REQUIRED IMPORTED_TARGET GLOBAL stb)
endif()
if(NOT TARGET PkgConfig::ENGINE_PICTURES)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ENGINE_PICTURES REQUIRED IMPORTED_TARGET GLOBAL libpng libjpeg)
endif()
find_package(pugixml CONFIG REQUIRED)
find_package(ZLIB REQUIRED)
target_link_libraries(engine PRIVATE PkgConfig::ENGINE_STB PkgConfig::ENGINE_PICTURES pugixml::pugixml ZLIB::ZLIB)
# Numbers of the property list: fast_float reads them the same under every locale and C++ library.
find_path(ENGINE_FAST_FLOAT_INCLUDE_DIR fast_float/fast_float.h REQUIRED)
target_include_directories(engine SYSTEM PRIVATE ${ENGINE_FAST_FLOAT_INCLUDE_DIR})
