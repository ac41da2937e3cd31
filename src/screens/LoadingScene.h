// The first screen: shows the logo and a spinning sign while it loads the sprite atlases, fetches
// the promotion list into the shared context and downloads the promotion images not yet stored,
// a few at a time; once they have come (they are still being checked and written meanwhile), it
// replaces itself with the home screen, at the latest
// PromoConfig::getLoadingBudget() seconds after it came on stage, whatever the servers do.
#pragma once
#include <chrono>
#include <cstddef>
#include <deque>
#include <set>
#include <string>

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
class Sprite;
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
    // Records taken from a list; the rest of it is ignored.
    static constexpr size_t kMaxRecords = 32;
    // Image downloads in flight at once.
    static constexpr int kParallelDownloads = 4;

    // A new scene holding a new loading screen, or nullptr when its set-up fails.
    static engine::Scene* scene();
    // The loading screen alone, set up and autoreleased; nullptr when set-up fails.
    static LoadingScene* create();
    // Set-up: an emptied promotion list and the logo; on the first frame after one was shown, the
    // atlases, the loading sign and the list request.
    bool init() override;
    // Loads the sprite atlases that every screen draws from (once; later calls do nothing).
    static void loadAtlases();
    // Starts decoding the atlases' pictures on a thread of their own, so that loadAtlases finds
    // them ready; for a start-up that has other work to do first (opening the window).
    static void decodeAtlasesAhead();
    // True when the asset root holds the game's assets (the atlases every screen draws from).
    static bool hasGameAssets();
    // Starts the budget's wall clock as the screen comes on stage.
    void onEnter() override;
    // Drops the shared atlas's frames (the quit popup loads it again for itself).
    ~LoadingScene() override;

    // Posts the promotion-list request; a request that cannot be sent goes home after 3 s.
    void getRequestNewGame(const std::string& url, const std::string& body);
    // The list request's callback: the answer's text is processed, a failure falls back. A list
    // that comes once home is shown is only stored, for the next start.
    void onNewGameRequested(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    // Turns a list text into records of the context and starts the downloads. A server's list
    // that parses is stored for offline starts (cut to kMaxRecords), also when it has no record;
    // one that does not parse falls back.
    void processListGame(const std::string& text);
    // The fallback: the stored list text once, else the home screen.
    void processDownloadFail();
    // True once the loading budget has passed, on the frame clock or the wall clock.
    bool isOverBudget() const;
    // Handles the download list from its front: fetches the images not yet stored, up to
    // kParallelDownloads at once; goes home once every entry is handled.
    void downloadImages();
    // An image download's callback: hands the image over to be stored if it is a picture (checked
    // and written off the frame, while the screen goes on), then goes on.
    void onImageDownloaded(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    // Goes to the home screen (once; later calls do nothing). While the list has neither come
    // nor failed, the stored list is read into the context first, so that home shows it.
    void start(float dt);

private:
    void loadAfterFirstFrame();
    // Reads the list text into the context (settings, records) and the download list; false when
    // it is no JSON. Records already held (from a server's list broken part-way) stay first and are
    // not added twice; kMaxRecords in all. Throws on a member of the wrong type.
    bool readListGame(const std::string& text);
    // Reads the stored list into the context, without downloads (once per loading screen).
    void readStoredList();
    // Stores a list that came after the home screen was shown, if it reads whole.
    void storeLateList(const std::string& text);
    // Fetches the image of `url` unless it is stored, already on its way or its name is refused.
    void requestImage(const std::string& url);

    // The image URLs still to be handled, first in front.
    std::deque<std::string> listDownload;
    // The local paths of the image downloads in flight.
    std::set<std::string> downloading;
    // The stored list is processed at most once per loading screen.
    bool storedListTried = false;
    // Set once the list request has been answered or has failed.
    bool listAnswered = false;
    // The list text to store once it has been read: the server's, or its records cut to kMaxRecords.
    std::string listToStore;
    // Set once the home screen has been asked for.
    bool leaving = false;
    // The logo while the screen shows it.
    engine::Sprite* logo = nullptr;
    // When the screen came on stage: the budget is wall-clock time, also while frames are held up.
    std::chrono::steady_clock::time_point startedAt;
};
