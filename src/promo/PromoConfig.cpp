/*
 * Keeps the promotion settings in process-wide variables that start at the class's constants.
 * Setters overwrite them for all callers, and reset restores every one, so a test that changes
 * them can leave no trace for the next.
 */
#include "promo/PromoConfig.h"

#include "BuildSettings.h"

namespace {

std::string promoUrlOverride;
int connectTimeout = PromoConfig::kConnectTimeout;
int readTimeout = PromoConfig::kReadTimeout;
int transferTimeout = PromoConfig::kTransferTimeout;
float loadingBudget = PromoConfig::kLoadingBudget;

}  // namespace

std::string PromoConfig::getPromoUrl() {
    // The build setting is read at each call and never copied into the override, so clearing the
    // override is enough to return to it.
    return promoUrlOverride.empty() ? std::string(build_settings::kPromoUrl) : promoUrlOverride;
}

void PromoConfig::setPromoUrl(const std::string& url) { promoUrlOverride = url; }

int PromoConfig::getConnectTimeout() { return connectTimeout; }

int PromoConfig::getReadTimeout() { return readTimeout; }

int PromoConfig::getTransferTimeout() { return transferTimeout; }

void PromoConfig::setTimeouts(int connectSeconds, int readSeconds, int transferSeconds) {
    connectTimeout = connectSeconds;
    readTimeout = readSeconds;
    transferTimeout = transferSeconds;
}

float PromoConfig::getLoadingBudget() { return loadingBudget; }

void PromoConfig::setLoadingBudget(float seconds) { loadingBudget = seconds; }

void PromoConfig::reset() {
    promoUrlOverride.clear();
    connectTimeout = kConnectTimeout;
    readTimeout = kReadTimeout;
    transferTimeout = kTransferTimeout;
    loadingBudget = kLoadingBudget;
}
