# Text labels: glyph outlines, pictures and strokes from FreeType; UTF-8 decoding from GLib.
find_package(Freetype REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZORVANTA_TEXT_GLIB REQUIRED IMPORTED_TARGET glib-2.0)
target_link_libraries(engine PRIVATE Freetype::Freetype PkgConfig::ZORVANTA_TEXT_GLIB)
