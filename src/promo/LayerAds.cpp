#include "promo/LayerAds.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>

#include "core/MyUtils.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/network/HttpResponse.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Image.h"
#include "host/NativeUtils.h"
#include "promo/Context.h"
#include "promo/GameAds.h"
#include "promo/ImageFileName.h"
#include "promo/ImageFileWriter.h"

// Creating a banner does not reset this, so a new one takes over whatever is left; its first
// picture does not wait for it.
float deltaTime = LayerAds::kRotationSeconds;

namespace {

const char* const kImpressionTag = "inpress";
const char* const kClickTag = "click";

}  // namespace

LayerAds* LayerAds::createAds(int kind, GameAds* ads) {
    auto* banner = new LayerAds();
    if (!banner->initWith(kind, ads)) {
        delete banner;
        return nullptr;
    }
    // Autorelease comes last, so the failure path above can delete the banner directly with no
    // release pending on it.
    banner->autorelease();
    return banner;
}

bool LayerAds::initWith(int kind, GameAds* record) {
    if (!engine::Layer::init() || !record) return false;
    ads = record;
    isReady = false;
    typeAds = kind;
    width = typeAds == 0 ? kHomeWidth : kFeatureWidth;
    height = typeAds == 0 ? kHomeHeight : kFeatureHeight;
    takeImageOf(record);
    setContentSize(engine::Size(width, height));
    schedule([this](float dt) { onAppear(dt); }, "onAppear");

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    // One press at a time, as on the menus: while a finger holds a button, a tap on the banner
    // does nothing, and while one holds the banner, no button takes another finger.
    listener->setSinglePress(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// Leaves shownAds and isReady alone, so the old picture and its tap target stay in place. The
// record must not be null and is kept as a plain pointer, so it has to outlive its use here.
void LayerAds::changeAds(GameAds* record) {
    ads = record;
    takeImageOf(record);
}

void LayerAds::onAppear(float dt) {
    deltaTime -= dt;
    clock += dt;
    if (isReady && deltaTime > 0) return;
    if (isReady) {
        deltaTime = kRotationSeconds;
        Context* context = Context::getInstance();
        context->advanceAds();
        if (GameAds* next = context->getCurrentAds()) changeAds(next);
    }
    try {
        showOrFetch();
    } catch (const std::exception&) {
        // The next frame tries again.
    }
}

void LayerAds::onImageDownloaded(engine::network::HttpClient*, engine::network::HttpResponse* response) {
    const std::string path = response ? response->getHttpRequest()->getTag() : std::string();
    // Still in flight until it is stored or refused: the file is not there before.
    ImageFileWriter::storeDownload(response, [self = engine::RefPtr<LayerAds>(this), path](bool stored) {
        if (path == self->downloading) self->downloading.clear();
        if (stored) self->retries.erase(path);
        else self->putOffRetry(path);
    });
}

bool LayerAds::onTouchBegan(engine::Touch* touch, engine::Event*) { return isReady && isOnBanner(touch); }

void LayerAds::onTouchMoved(engine::Touch*, engine::Event*) {}

void LayerAds::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (!isReady || !shownAds || !isOnBanner(touch)) return;
    NativeUtils::getOtherApp(shownAds->iconMarketUrl);
    MyUtils::getRequest(clickUrl(shownAds), kClickTag);
}

void LayerAds::takeImageOf(GameAds* record) {
    urlImage = typeAds == 0 ? record->iconImageUrl : record->exitImageUrl;
    pathImage = typeAds == 0 ? record->getImageHome() : record->getImageFeature();
}

void LayerAds::showOrFetch() {
    // A name the server sent that cannot be a local file is an image that cannot be fetched.
    const std::optional<std::string> fullPath = ImageFileName::localPath(pathImage);
    if (!fullPath || isPutOff(*fullPath)) return;
    if (!engine::FileUtils::getInstance()->isFileExist(*fullPath)) {
        // A picture that came is being checked and written: it is looked for again next frame.
        if (downloading != *fullPath && !ImageFileWriter::isStoring(*fullPath)) {
            downloading = *fullPath;
            MyUtils::getRequest(urlImage, *fullPath, this,
                                [this](engine::network::HttpClient* client, engine::network::HttpResponse* response) {
                                    onImageDownloaded(client, response);
                                });
        }
        return;
    }
    // The old picture stays until the new one is known to be good.
    engine::Texture2D* picture = pictureAt(*fullPath);
    if (!picture) return;
    engine::Sprite* image = engine::Sprite::createWithTexture(picture);
    if (!image) return;
    removeAllChildren();
    image->setAnchorPoint(engine::Vec2(0, 1));
    image->setPosition(0, getContentSize().height);
    addChild(image);
    isReady = true;
    shownAds = ads;
    MyUtils::getRequest(impressionUrl(ads), kImpressionTag);
    const engine::Size& imageSize = image->getContentSize();
    height = std::min(height, imageSize.height);
    width = std::min(width, imageSize.width);
}

engine::Texture2D* LayerAds::pictureAt(const std::string& fullPath) {
    auto found = pictures.find(fullPath);
    if (found != pictures.end()) return found->second.get();
    if (decoding.count(fullPath)) return nullptr;
    // Shrunk to the kind's box in pixels while it decodes, so that a huge picture neither covers
    // the screen nor ever takes its full size in memory; decoded off the frame.
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    const engine::Size& box = getContentSize();
    std::optional<std::vector<uint8_t>> bytes = engine::FileUtils::getInstance()->getDataFromFile(fullPath);
    if (!bytes) {
        onPictureDecoded(fullPath, std::nullopt, "cannot read the file");
        return nullptr;
    }
    decoding.insert(fullPath);
    engine::decodeImageToFitInBackground(
        std::move(*bytes), static_cast<int>(box.width * scale), static_cast<int>(box.height * scale),
        [self = engine::RefPtr<LayerAds>(this), fullPath](std::optional<engine::Image> decoded, const std::string& error) {
            self->decoding.erase(fullPath);
            self->onPictureDecoded(fullPath, std::move(decoded), error);
        });
    return nullptr;
}

void LayerAds::onPictureDecoded(const std::string& fullPath, std::optional<engine::Image> decoded,
                                const std::string& error) {
    if (!decoded) {
        // Deleted, so that it is fetched again, after a delay, instead of read again every frame.
        engine::log("promotion image deleted, to be fetched again: " + MyUtils::base_name(fullPath) + ": " + error);
        std::remove(fullPath.c_str());
        putOffRetry(fullPath);
        return;
    }
    engine::Texture2D* texture = engine::Texture2D::createWithImage(std::move(*decoded));
    if (!texture) return;
    pictures[fullPath] = texture;
    // Shown as soon as it is ready while it is still this banner's picture on screen.
    if (!isRunning() || ImageFileName::localPath(pathImage) != fullPath) return;
    try {
        showOrFetch();
    } catch (const std::exception&) {
        // The next frame tries again.
    }
}

void LayerAds::putOffRetry(const std::string& fullPath) {
    Retry& retry = retries[fullPath];
    retry.notBefore = clock + retry.nextDelay;
    retry.nextDelay = std::min(retry.nextDelay * 2, kLongestRetrySeconds);
}

bool LayerAds::isPutOff(const std::string& fullPath) const {
    const auto found = retries.find(fullPath);
    return found != retries.end() && clock < found->second.notBefore;
}

bool LayerAds::isOnBanner(const engine::Touch* touch) const {
    const engine::Vec2 point = convertTouchToNodeSpace(touch);
    const engine::Size& size = getContentSize();
    return engine::Rect(0, 0, size.width, size.height).containsPoint(point);
}

const std::string& LayerAds::impressionUrl(const GameAds* record) const {
    return typeAds == 0 ? record->iconImpressionUrl : record->exitImpressionUrl;
}

const std::string& LayerAds::clickUrl(const GameAds* record) const {
    return typeAds == 0 ? record->iconClickUrl : record->exitClickUrl;
}
