/*
 * Builds promotion lists as JSON text, with the record's number in each address so that a request
 * can be traced back to its record.
 */
#include "PromoRecords.h"

nlohmann::json promoRecord(const std::string& base, const std::string& pictureFolder, int i) {
    const std::string n = std::to_string(i);
    return {{"id", i},
            {"iconMarketUrl", "store://app" + n},
            {"iconImageUrl", base + pictureFolder + "/icon" + n + ".png"},
            {"iconImpressionUrl", base + "/ping/ii/" + n},
            {"iconClickUrl", base + "/ping/ic/" + n},
            {"exitImageUrl", base + pictureFolder + "/exit" + n + ".png"},
            {"exitImpressionUrl", base + "/ping/ei/" + n},
            {"exitClickUrl", base + "/ping/ec/" + n}};
}

std::string promoList(const std::string& base, const std::string& pictureFolder, int count) {
    // Starting from an explicit array makes a count of 0 produce "ads": [], where a default json
    // value would produce null.
    nlohmann::json ads = nlohmann::json::array();
    for (int i = 0; i < count; ++i) ads.push_back(promoRecord(base, pictureFolder, i));
    return nlohmann::json{{"ads", ads}}.dump();
}
