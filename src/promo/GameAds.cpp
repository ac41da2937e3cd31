/*
 * Holds one promotion record as constant texts and works out the two image names from their URLs
 * at each call.
 */
#include "promo/GameAds.h"

#include <exception>
#include <utility>

#include "core/MyUtils.h"

namespace {

// Keeps what follows the last slash or backslash, so "a/b/icon.png" gives "icon.png". An exception
// ends in the empty name, which ImageFileName::isSafe refuses, so no file is read or fetched for
// it.
std::string fileNameOf(const std::string& url) {
    try {
        return MyUtils::string_base_name(url);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

GameAds::GameAds(int32_t id, std::string iconMarketUrl, std::string iconImageUrl, std::string iconImpressionUrl,
                 std::string iconClickUrl, std::string exitImageUrl, std::string exitImpressionUrl,
                 std::string exitClickUrl)
    : id(id),
      iconMarketUrl(std::move(iconMarketUrl)),
      iconImageUrl(std::move(iconImageUrl)),
      exitImageUrl(std::move(exitImageUrl)),
      iconImpressionUrl(std::move(iconImpressionUrl)),
      iconClickUrl(std::move(iconClickUrl)),
      exitClickUrl(std::move(exitClickUrl)),
      exitImpressionUrl(std::move(exitImpressionUrl)) {}

std::string GameAds::getImageHome() const { return fileNameOf(iconImageUrl); }

std::string GameAds::getImageFeature() const { return fileNameOf(exitImageUrl); }
