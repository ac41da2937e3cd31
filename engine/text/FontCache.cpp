/*
 * Turns a font name into a face: the name is resolved to a full path, and a path not yet in the
 * map is read and parsed. A name that fails gets the default face instead. Callers receive plain
 * pointers to faces the cache owns.
 */
#include "engine/text/FontCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/text/DefaultFonts.h"

namespace engine {

FontCache* FontCache::getInstance() {
    static FontCache instance;
    return &instance;
}

FontCache::FontCache() {
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        log("FontCache: FreeType did not start; labels draw nothing");
    }
    for (const char* candidate : default_fonts::candidates())
        if (FileUtils::getInstance()->isFileExist(candidate)) {
            defaultFontFile_ = candidate;
            break;
        }
}

FontCache::~FontCache() {
    // FT_Done_FreeType also frees the library's remaining faces, so the cached ones must be
    // released before it.
    faces_.clear();
    if (library_) FT_Done_FreeType(library_);
}

FontFace* FontCache::getFace(const std::string& fontFile) {
    if (fontFile.empty()) return loadFace(defaultFontFile_);
    if (FontFace* face = loadFace(fontFile)) return face;
    if (reported_.insert(fontFile).second)
        log("FontCache: cannot load font '" + fontFile + "', drawing '" + defaultFontFile_ + "' instead");
    // If the default itself just failed, it is not tried a second time.
    return defaultFontFile_.empty() || defaultFontFile_ == fontFile ? nullptr : loadFace(defaultFontFile_);
}

FontFace* FontCache::loadFace(const std::string& fontFile) {
    if (!library_ || fontFile.empty()) return nullptr;
    std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
    auto cached = faces_.find(path);
    if (cached != faces_.end()) return cached->second.get();
    auto bytes = FileUtils::getInstance()->getDataFromFile(path);
    // Failures are not cached, so a missing file is looked for again at each call.
    if (!bytes) return nullptr;
    std::unique_ptr<FontFace> face = FontFace::load(library_, std::move(*bytes));
    if (!face) return nullptr;
    return faces_.emplace(path, std::move(face)).first->second.get();
}

}  // namespace engine
