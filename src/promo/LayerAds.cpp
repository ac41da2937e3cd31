#include "promo/LayerAds.h"

#include <algorithm>
#include <exception>

#include "core/MyUtils.h"
#include "engine/base/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/network/HttpResponse.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "host/NativeUtils.h"
#include "promo/Context.h"
#include "promo/GameAds.h"
#include "promo/ImageFileName.h"
#include "promo/ImageFileWriter.h"

float deltaTime = LayerAds::kRotationSeconds;

namespace {

constexpr float kHomeWidth = 165, kHomeHeight = 225;
constexpr float kFeatureWidth = 360, kFeatureHeight = 180;
const char* const kImpressionTag = "inpress";
const char* const kClickTag = "click";

}  // namespace

LayerAds* LayerAds::createAds(int kind, GameAds* ads) {
    auto* banner = new LayerAds();
    if (!banner->initWith(kind, ads)) {
        delete banner;
        return nullptr;
    }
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
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void LayerAds::changeAds(GameAds* record) {
    ads = record;
    takeImageOf(record);
}

void LayerAds::onAppear(float dt) {
    deltaTime -= dt;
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
    if (path == downloading) downloading.clear();
    ImageFileWriter::storeDownload(response);
}

bool LayerAds::onTouchBegan(engine::Touch* touch, engine::Event*) { return isReady && isOnBanner(touch); }

void LayerAds::onTouchMoved(engine::Touch*, engine::Event*) {}

void LayerAds::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (!isReady || !isOnBanner(touch)) return;
    NativeUtils::getOtherApp(ads->iconMarketUrl);
    MyUtils::getRequest(clickUrl(), kClickTag);
}

void LayerAds::takeImageOf(GameAds* record) {
    urlImage = typeAds == 0 ? record->iconImageUrl : record->exitImageUrl;
    pathImage = typeAds == 0 ? record->getImageHome() : record->getImageFeature();
}

void LayerAds::showOrFetch() {
    // A name the server sent that cannot be a local file is an image that cannot be fetched.
    const std::optional<std::string> fullPath = ImageFileName::localPath(pathImage);
    if (!fullPath) return;
    if (!engine::FileUtils::getInstance()->isFileExist(*fullPath)) {
        if (downloading != *fullPath) {
            downloading = *fullPath;
            MyUtils::getRequest(urlImage, *fullPath, this,
                                [this](engine::network::HttpClient* client, engine::network::HttpResponse* response) {
                                    onImageDownloaded(client, response);
                                });
        }
        return;
    }
    removeAllChildren();
    engine::Sprite* image = engine::Sprite::create(*fullPath);
    if (!image) return;
    image->setAnchorPoint(engine::Vec2(0, 1));
    image->setPosition(0, getContentSize().height);
    addChild(image);
    isReady = true;
    MyUtils::getRequest(impressionUrl(), kImpressionTag);
    const engine::Size& imageSize = image->getContentSize();
    height = std::min(height, imageSize.height);
    width = std::min(width, imageSize.width);
}

bool LayerAds::isOnBanner(const engine::Touch* touch) const {
    const engine::Vec2 point = convertTouchToNodeSpace(touch);
    const engine::Size& size = getContentSize();
    return engine::Rect(0, 0, size.width, size.height).containsPoint(point);
}

const std::string& LayerAds::impressionUrl() const {
    return typeAds == 0 ? ads->iconImpressionUrl : ads->exitImpressionUrl;
}

const std::string& LayerAds::clickUrl() const { return typeAds == 0 ? ads->iconClickUrl : ads->exitClickUrl; }
