// The fonts that labels use, loaded once per file and kept for the life of the process.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/text/FontFace.h"

namespace engine {

class FontCache {
public:
    // The process-wide cache.
    static FontCache* getInstance();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The face of the font file `fontFile` (an asset name or an absolute path; empty for the default face).
    // A file that cannot be read as a font gives the default face instead, with one log line the first
    // time; nullptr when neither loads.
    FontFace* getFace(const std::string& fontFile);
    // Sets the font drawn for names that do not load (an absolute path or an asset name).
    void setDefaultFontFile(const std::string& fontFile) { defaultFontFile_ = fontFile; }
    const std::string& getDefaultFontFile() const { return defaultFontFile_; }

private:
    FontCache();
    // The face of `fontFile` from the cache or the file system, or nullptr.
    FontFace* loadFace(const std::string& fontFile);

    FT_Library library_ = nullptr;
    std::map<std::string, std::unique_ptr<FontFace>> faces_;  // by full path
    std::set<std::string> reported_;                         // files whose failure was logged
    std::string defaultFontFile_;
};

}  // namespace engine
