// The promotion list as a server sends it: JSON read with the engine's readers into the game's
// promotion records, as the loading screen reads it, then each record's image names turned into
// local files and stored. Every stored file must land directly inside the data folder, under a
// name that is not one of the settings store's own files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzFolder.h"
#include "core/MyUtils.h"
#include "engine/base/FileUtils.h"
#include "engine/network/Json.h"
#include "promo/GameAds.h"
#include "promo/ImageFileName.h"
#include "promo/ImageFileWriter.h"

namespace fs = std::filesystem;

namespace {

fs::path dataFolder;

// The records of a list text, in server order; throws on a member of the wrong type.
std::vector<std::unique_ptr<GameAds>> readRecords(const std::string& text) {
    std::vector<std::unique_ptr<GameAds>> records;
    const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (list.is_discarded()) return records;
    engine::readInt(list, "googlePlus", 1);
    engine::readInt(list, "interstitialTime", 120);
    engine::readInt(list, "refreshTime", 120);
    const nlohmann::json* ads = engine::readArray(list, "ads");
    if (!ads) return records;
    for (const nlohmann::json& element : *ads) {
        records.push_back(std::make_unique<GameAds>(
            engine::readInt(element, "id", 0), engine::readString(element, "iconMarketUrl"),
            engine::readString(element, "iconImageUrl"), engine::readString(element, "iconImpressionUrl"),
            engine::readString(element, "iconClickUrl"), engine::readString(element, "exitImageUrl"),
            engine::readString(element, "exitImpressionUrl"), engine::readString(element, "exitClickUrl")));
    }
    return records;
}

// Stores an image under the local file that `url`'s name gives, as a finished download would.
void storeImage(const std::string& url, const std::string& recordName) {
    const std::optional<std::string> path = ImageFileName::localPath(MyUtils::string_base_name(url));
    // The record's own name for the image is the same base name.
    if (path.has_value() != ImageFileName::localPath(recordName).has_value()) std::abort();
    if (!path) return;
    if (!ImageFileName::isLocalPath(*path)) std::abort();
    if (fs::path(*path).lexically_normal().parent_path() != dataFolder.lexically_normal()) std::abort();
    ImageFileWriter::write(*path, std::vector<char>{'i', 'm', 'g'});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    dataFolder = fuzz::processFolder() / "data";
    fs::create_directories(dataFolder);
    engine::FileUtils::getInstance()->setWritablePath(dataFolder.string() + "/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::unique_ptr<GameAds>> records;
    try {
        records = readRecords(text);
    } catch (const std::invalid_argument&) {
        return 0;  // the loading screen falls back to the stored list
    } catch (const std::out_of_range&) {
        return 0;
    }
    for (const auto& record : records) {
        storeImage(record->exitImageUrl, record->getImageFeature());
        storeImage(record->iconImageUrl, record->getImageHome());
    }
    // Nothing but plain files directly in the data folder, and nothing at all beside it.
    for (const fs::directory_entry& entry : fs::directory_iterator(fuzz::processFolder()))
        if (entry.path().filename() != "data") std::abort();
    for (const fs::directory_entry& entry : fs::directory_iterator(dataFolder)) {
        if (!entry.is_regular_file() || !ImageFileName::isSafe(entry.path().filename().string())) std::abort();
        fs::remove(entry.path());
    }
    return 0;
}
