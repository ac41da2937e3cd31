// The cross-promotion banner: shows the image of one promotion record, moves on to the next record
// whenever the shared countdown runs out, pings the server on each showing and each tap, and opens
// the promoted app's store page through the host when tapped.
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"

namespace engine {
class Event;
class Touch;
namespace network {
class HttpClient;
class HttpResponse;
}  // namespace network
}  // namespace engine

class GameAds;

// Seconds until the next rotation, shared by every banner: each live banner takes its own frame
// time off it, so two banners on screen run it down twice as fast.
extern float deltaTime;

class LayerAds : public engine::Layer {
public:
    // The seconds between two rotations.
    static constexpr float kRotationSeconds = 10;
    // After a failed download or a stored file that is no picture, that image is asked for again
    // after this many seconds, twice as long after each further failure, up to kLongestRetrySeconds;
    // the other records' images are shown and fetched on their turns meanwhile.
    static constexpr float kFirstRetrySeconds = 1;
    static constexpr float kLongestRetrySeconds = 60;
    // The box of each kind, in design units: home kind, feature kind.
    static constexpr float kHomeWidth = 165, kHomeHeight = 225;
    static constexpr float kFeatureWidth = 360, kFeatureHeight = 180;

    // A new banner of `kind` (0: home kind, any other: feature kind) for the record `ads`,
    // autoreleased; nullptr when set-up fails.
    static LayerAds* createAds(int kind, GameAds* ads);
    // Set-up: the kind's area and image, the per-frame step and the touch listener.
    bool initWith(int kind, GameAds* ads);
    // Points the banner at another record without showing it yet.
    void changeAds(GameAds* ads);
    // The per-frame step: counts down, rotates, shows the stored image or fetches a missing one.
    void onAppear(float dt);
    // Stores a downloaded image under the request's tag; logs "No Response" when it failed.
    void onImageDownloaded(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    // The banner's height: the kind's, or the shown image's when that is lower.
    float getHeight() const { return height; }

    // The record the banner is pointed at.
    GameAds* getAds() const { return ads; }
    // The record whose picture is on the banner (a tap opens it), or nullptr before the first.
    GameAds* getShownAds() const { return shownAds; }
    // True once an image has been shown.
    bool getIsReady() const { return isReady; }
    // The file name of the current record's image for this kind.
    const std::string& getPathImage() const { return pathImage; }

    // Claims a touch that begins on the banner once an image has been shown.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // Nothing: only where the touch ends counts.
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    // A touch ending on the banner opens the store link of the record shown through the host, then
    // sends that record's click ping.
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    // Takes the image URL and file name of `ads` for this banner's kind.
    void takeImageOf(GameAds* record);
    // Shows the stored image of the current record, or fetches it when it is missing.
    void showOrFetch();
    // The picture stored at `fullPath` shrunk to the banner's box once it is decoded; nullptr while
    // it decodes in the background (it is shown when it is ready) or when it is no picture (the
    // file deleted, a retry put off).
    engine::Texture2D* pictureAt(const std::string& fullPath);
    // Keeps a decoded picture and shows it if it is still the banner's; a picture that failed is
    // deleted and its fetch put off.
    void onPictureDecoded(const std::string& fullPath, std::optional<engine::Image> decoded, const std::string& error);
    // Puts off the next fetch of the image at `fullPath` by its retry delay and doubles the delay.
    void putOffRetry(const std::string& fullPath);
    // True while the image at `fullPath` waits out its retry delay.
    bool isPutOff(const std::string& fullPath) const;
    // True when a touch at `touch` lies on the banner's area.
    bool isOnBanner(const engine::Touch* touch) const;
    // The URLs of the impression and click pings of `record` for this kind.
    const std::string& impressionUrl(const GameAds* record) const;
    const std::string& clickUrl(const GameAds* record) const;

    GameAds* ads = nullptr;
    GameAds* shownAds = nullptr;
    bool isReady = false;
    int typeAds = 0;
    float width = 0, height = 0;
    std::string urlImage;
    std::string pathImage;
    // The local path of the image download in flight, empty when none: one request at a time
    // for a file, instead of one a frame while the first image is awaited.
    std::string downloading;
    // When an image may be asked for again, on the banner's own clock, and the wait after its
    // next failure.
    struct Retry {
        float notBefore = 0;
        float nextDelay = kFirstRetrySeconds;
    };
    // Seconds the banner has run.
    float clock = 0;
    // The images that failed, by local path; an image stored at last leaves.
    std::map<std::string, Retry> retries;
    // The pictures shown so far, by path, shrunk to the box: a rotation back to one costs no decoding.
    std::map<std::string, engine::RefPtr<engine::Texture2D>> pictures;
    // The paths of the pictures being decoded.
    std::set<std::string> decoding;
};
