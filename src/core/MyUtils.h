// Static helpers of the game; each belongs to the screen or rule that uses it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/network/HttpRequest.h"

class MyUtils {
public:
    // Cuts `text` at every `delimiter` the way a line-reading loop would: an empty text yields
    // nothing and a delimiter at the very end yields no empty last segment.
    static std::vector<std::string> split(const std::string& text, char delimiter);
    // As above, appending to `list` without clearing it first.
    static void split(const std::string& text, char delimiter, std::vector<std::string>& list);
    // Maps '0'..'9' to 0..9 and every other byte to -1.
    static int CharToInt(char c);
    // The once-a-day check: today's day in the run of consecutive days (1, 2, ...), or 0 when
    // today was already checked; stores today's date and the run in the settings store.
    static int getHintPlus();

    // The text after the last slash or backslash of `path` (all of it when it has neither).
    static std::string base_name(const std::string& path);
    // The same as base_name.
    static std::string string_base_name(const std::string& path);
    // Sends a GET for `url` carrying `tag`; its response is dropped.
    static void getRequest(const std::string& url, const std::string& tag);
    // Sends a GET for `url` carrying `tag`; `callback` gets the response on the main thread, and
    // `target` is kept alive until then.
    static void getRequest(const std::string& url, const std::string& tag, engine::Ref* target,
                           const engine::network::HttpRequest::Callback& callback);
    // Sends a POST of the bytes of `body` to `url`, otherwise as the GET with a callback.
    static void postRequest(const std::string& url, const std::string& body, const std::string& tag,
                            engine::Ref* target, const engine::network::HttpRequest::Callback& callback);
    // Hears every request the HTTP wrappers send, as it goes out (tests and tools watch the
    // game's traffic through it); an empty function stops it.
    static void setRequestObserver(std::function<void(const engine::network::HttpRequest&)> observer);
};
