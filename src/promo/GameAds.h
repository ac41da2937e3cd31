// One entry of the cross-promotion list: a promoted app with its store link and the images and
// ping URLs of the two banner kinds (home: the icon fields; feature: the exit fields).
#pragma once
#include <cstdint>
#include <string>

class GameAds {
public:
    // Copies the id and the seven texts, the icon group before the exit group.
    GameAds(int32_t id, std::string iconMarketUrl, std::string iconImageUrl, std::string iconImpressionUrl,
            std::string iconClickUrl, std::string exitImageUrl, std::string exitImpressionUrl,
            std::string exitClickUrl);

    // The file name of the home-kind image: the base name of iconImageUrl.
    std::string getImageHome() const;
    // The file name of the feature-kind image: the base name of exitImageUrl.
    std::string getImageFeature() const;
    // True when both records have the same id and texts.
    bool operator==(const GameAds& other) const = default;

    const int32_t id;
    const std::string iconMarketUrl;
    const std::string iconImageUrl;
    const std::string exitImageUrl;
    const std::string iconImpressionUrl;
    const std::string iconClickUrl;
    const std::string exitClickUrl;
    const std::string exitImpressionUrl;
};
