# Particle files: the property list through pugixml, the embedded picture through GLib (base64) and zlib.
find_package(pugixml CONFIG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZORVANTA_PARTICLES_GLIB REQUIRED IMPORTED_TARGET GLOBAL glib-2.0)
target_link_libraries(engine PRIVATE pugixml::pugixml ZLIB::ZLIB PkgConfig::ZORVANTA_PARTICLES_GLIB)
