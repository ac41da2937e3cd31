// The first screen: shows the logo and a spinning sign while it loads the sprite atlases, fetches
// the promotion list into the shared context and downloads the promotion images not yet stored,
// one at a time; then it replaces itself with the home screen.
#pragma once
#include <deque>
#include <string>

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
namespace network {
class HttpClient;
class HttpResponse;
}  // namespace network
}  // namespace engine

class LoadingScene : public engine::Layer {
public:
    // The list request's path under the promotion server's base address, and its body.
    static constexpr const char* kListPath = "/Ads2/index.php";
    static constexpr const char* kListBody = "appId=2&platform=0&clientVersion=1";

    // A new scene holding a new loading screen.
    static engine::Scene* scene();
    // The loading screen alone, set up and autoreleased; nullptr when set-up fails.
    static LoadingScene* create();
    // Set-up: an emptied promotion list and the logo; on the first frame after one was shown, the
    // atlases, the loading sign and the list request.
    bool init() override;
    // Loads the sprite atlases that every screen draws from (once; later calls do nothing).
    static void loadAtlases();
    // Drops the shared atlas's frames (the quit popup loads it again for itself).
    ~LoadingScene() override;

    // Posts the promotion-list request; a request that cannot be sent goes home after 3 s.
    void getRequestNewGame(const std::string& url, const std::string& body);
    // The list request's callback: the answer's text is processed, a failure falls back.
    void onNewGameRequested(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    // Turns a list text into records of the context and starts the downloads; falls back when
    // the text yields no image to handle.
    void processListGame(const std::string& text);
    // The fallback: the stored list text once, else the home screen.
    void processDownloadFail();
    // Handles the first entry of the download list, `url`: fetches its image unless it is stored.
    void downloadImage(const std::string& url);
    // An image download's callback: stores the image, then goes on with the next entry.
    void onImageDownloaded(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    // Goes to the home screen.
    void start(float dt);

private:
    void loadAfterFirstFrame();
    // Reads the list text into the context (settings, records) and the download list; throws on a
    // member of the wrong type.
    void readListGame(const std::string& text);
    // Fetches the image of `url` unless it is stored or its name is refused; true when a request went out.
    bool requestImage(const std::string& url);

    // The image URLs still to be handled, first in front.
    std::deque<std::string> listDownload;
    // The stored list is processed at most once per loading screen.
    bool storedListTried = false;
};
