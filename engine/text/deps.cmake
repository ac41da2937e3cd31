# Text labels: glyph outlines, pictures and strokes from FreeType.
find_package(Freetype REQUIRED)
target_link_libraries(engine PRIVATE Freetype::Freetype)
