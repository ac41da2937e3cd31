// Where the promotion server is and how long its exchanges may take: the build settings, with a
// run-time override for development (the desktop program's --promo-url) and tests.
#pragma once
#include <string>

class PromoConfig {
public:
    // The game's time-outs, in seconds.
    static constexpr int kConnectTimeout = 5;
    static constexpr int kReadTimeout = 10;
    // A whole exchange, however the server drips its bytes.
    static constexpr int kTransferTimeout = 20;
    // The loading screen goes home at the latest this many seconds after it starts.
    static constexpr float kLoadingBudget = 5;

    // The server's base address: the override when one is set, else build_settings::kPromoUrl.
    static std::string getPromoUrl();
    // Overrides the base address; the empty text goes back to the build setting.
    static void setPromoUrl(const std::string& url);
    // Seconds allowed to open a connection.
    static int getConnectTimeout();
    // Seconds a connected transfer may go without a byte.
    static int getReadTimeout();
    // Seconds a whole exchange may take.
    static int getTransferTimeout();
    // Sets the time-outs (tests shorten them).
    static void setTimeouts(int connectSeconds, int readSeconds, int transferSeconds = kTransferTimeout);
    // Seconds the loading screen may take.
    static float getLoadingBudget();
    // Sets the loading screen's budget (tests shorten it).
    static void setLoadingBudget(float seconds);
    // Back to the build setting, the game's time-outs and its loading budget.
    static void reset();
};
