# Particle files: the property list through pugixml, the embedded picture through zlib.
find_package(pugixml CONFIG REQUIRED)
find_package(ZLIB REQUIRED)
target_link_libraries(engine PRIVATE pugixml::pugixml ZLIB::ZLIB)
