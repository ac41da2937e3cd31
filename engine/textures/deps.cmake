# Pictures (libpng, libjpeg-turbo), atlas packing (stb_rect_pack), the atlas property list
# (pugixml) and the atlas container's compression (zlib).
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZORVANTA_STB REQUIRED IMPORTED_TARGET GLOBAL stb)
pkg_check_modules(ZORVANTA_PICTURES REQUIRED IMPORTED_TARGET GLOBAL libpng libjpeg)
find_package(pugixml CONFIG REQUIRED)
find_package(ZLIB REQUIRED)
target_link_libraries(engine PRIVATE PkgConfig::ZORVANTA_STB PkgConfig::ZORVANTA_PICTURES pugixml::pugixml ZLIB::ZLIB)
