#include "screens/LoadingScene.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/MyUtils.h"
#include "engine/actions/Action.h"
#include "engine/base/FileUtils.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Log.h"
#include "engine/network/HttpResponse.h"
#include "engine/network/Json.h"
#include "engine/scene/BackgroundWork.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "promo/Context.h"
#include "promo/GameAds.h"
#include "promo/ImageFileName.h"
#include "promo/ImageFileWriter.h"
#include "promo/PromoConfig.h"
#include "screens/MainScene.h"
#include "settings/StageManager.h"

using engine::network::HttpClient;
using engine::network::HttpResponse;

namespace {

const char* const kCommonAtlas = "drennic_common_p.plist";
const char* const kCommonTexture = "drennic_common_p.pvr.ccz";
const char* const kMainAtlas = "vessimo.plist";
const char* const kMainTexture = "vessimo.pvr.ccz";
const char* const kListTag = "newgame";
constexpr float kSendFailureDelay = 3;
// A promotion list nests three deep (list, "ads", record); a little room for members it may gain.
constexpr size_t kMaxListDepth = 8;
constexpr float kSignDegreesPerTurn = 30;
constexpr float kSignSecondsPerTurn = 0.2f;

// The list-wide members of a promotion list.
struct ListSettings {
    bool isGooglePlus;
    int interstitialTime;
    int refreshTime;
};

// The list text read within bounds: a list of a million records costs what one of kMaxRecords
// does. Nothing when it is no JSON.
std::optional<engine::BoundedJson> parseList(const std::string& text) {
    return engine::parseJsonWithin(text, {kMaxListDepth, LoadingScene::kMaxRecords});
}

// Throws on a member of the wrong type, as readRecord does.
ListSettings readSettings(const nlohmann::json& list) {
    return {engine::readInt(list, "googlePlus", 1) > 0, engine::readInt(list, "interstitialTime", 120),
            engine::readInt(list, "refreshTime", 120)};
}

std::unique_ptr<GameAds> readRecord(const nlohmann::json& element) {
    return std::make_unique<GameAds>(
        engine::readInt(element, "id", 0), engine::readString(element, "iconMarketUrl"),
        engine::readString(element, "iconImageUrl"), engine::readString(element, "iconImpressionUrl"),
        engine::readString(element, "iconClickUrl"), engine::readString(element, "exitImageUrl"),
        engine::readString(element, "exitImpressionUrl"), engine::readString(element, "exitClickUrl"));
}

// True when `list` reads whole: no member of the wrong type.
bool readsWhole(const nlohmann::json& list) {
    try {
        readSettings(list);
        if (const nlohmann::json* ads = engine::readArray(list, "ads"))
            for (const nlohmann::json& element : *ads) readRecord(element);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

engine::Scene* LoadingScene::scene() {
    return engine::Scene::createWith(LoadingScene::create());
}

LoadingScene* LoadingScene::create() { return engine::createAutoreleased<LoadingScene>(); }

bool LoadingScene::init() {
    if (!engine::Layer::init()) return false;
    setKeyboardEnabled(true);
    Context::getInstance()->initContext();

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if ((logo = engine::Sprite::create("logo_720p.jpg"))) {
        logo->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        logo->setScale(1.5f);
        logo->setPosition(win.width / 2, win.height / 2);
        addChild(logo);
    }
    listDownload.clear();
    // Before any picture is written: what a write cut short left goes, off the main thread.
    engine::BackgroundWork::getInstance()->post([] {
        ImageFileWriter::removeLeftovers();
        return std::function<void()>();
    });
    // Images still missing when the budget runs out are fetched later by the banners. The frame
    // clock runs slower than the wall clock while decoding holds frames up, so both are watched.
    scheduleOnce([this](float dt) { start(dt); }, PromoConfig::getLoadingBudget(), "budget");
    schedule([this](float dt) {
        if (isOverBudget()) start(dt);
    }, "wall budget");
    // The window shows the logo before the atlases are loaded: they load as soon as it is shown.
    engine::Director::getInstance()->runAfterNextPresent([self = engine::RefPtr<LoadingScene>(this)] {
        if (self->isRunning()) self->loadAfterFirstFrame();
    });
    return true;
}

void LoadingScene::loadAtlases() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The big atlas first, while the least else is held: its decoded pixels and the renderer's
    // copy of them are the peak of the process's memory.
    frames->addSpriteFramesWithFile(kMainAtlas, kMainTexture);
    frames->addSpriteFramesWithFile(kCommonAtlas, kCommonTexture);
}

void LoadingScene::decodeAtlasesAhead() {
    // The big atlas alone: the common one decoded beside it would add its pixels to the peak.
    engine::TextureCache::getInstance()->decodeAhead({kMainTexture});
}

bool LoadingScene::hasGameAssets() {
    const engine::FileUtils* files = engine::FileUtils::getInstance();
    for (const char* name : {kMainAtlas, kMainTexture, kCommonAtlas, kCommonTexture})
        if (!files->isFileExist(name)) return false;
    return true;
}

void LoadingScene::loadAfterFirstFrame() {
    // Sent first: an answer reaches the screen only after this frame's timers, by when the
    // atlases that the next screen needs are loaded, and it may then come in this very frame.
    const bool hasServer = !PromoConfig::getPromoUrl().empty();
    if (hasServer) getRequestNewGame(PromoConfig::getPromoUrl() + kListPath, kListBody);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kMainAtlas, kMainTexture);
    // Home's pictures decode while the shared atlas loads here, once the big atlas's full-size
    // pixels are gone (they are the peak of the process's memory).
    MainScene::decodePicturesAhead();
    loadAtlases();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (engine::Sprite* sign = engine::Sprite::createWithSpriteFrameName("loading.png")) {
        sign->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        sign->setPosition(win.width / 2, win.height / 2 + 100);
        addChild(sign);
        sign->runAction(engine::RepeatForever::create(engine::RotateBy::create(kSignSecondsPerTurn, kSignDegreesPerTurn)));
    }
    // A build with no promotion server asks nothing, and goes on as when the server is silent.
    if (!hasServer) processDownloadFail();
}

void LoadingScene::onEnter() {
    engine::Layer::onEnter();
    startedAt = std::chrono::steady_clock::now();
}

LoadingScene::~LoadingScene() { engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kCommonAtlas); }

void LoadingScene::getRequestNewGame(const std::string& url, const std::string& body) {
    try {
        MyUtils::postRequest(url, body, kListTag, this, [this](HttpClient* client, HttpResponse* response) {
            onNewGameRequested(client, response);
        });
    } catch (const std::exception&) {
        scheduleOnce([this](float dt) { start(dt); }, kSendFailureDelay, "start");
    }
}

void LoadingScene::onNewGameRequested(HttpClient*, HttpResponse* response) {
    const bool late = leaving;
    listAnswered = true;
    std::string text;
    if (response && response->isSucceed()) {
        try {
            const std::vector<char>& body = *response->getResponseData();
            // The text ends at the first zero byte, if any.
            text.assign(body.begin(), std::find(body.begin(), body.end(), '\0'));
        } catch (const std::exception&) {
            text.clear();
        }
    }
    if (late) {
        storeLateList(text);
        return;
    }
    if (text.empty()) processDownloadFail();
    else processListGame(text);
}

void LoadingScene::processListGame(const std::string& text) {
    const bool fromServer = !storedListTried;
    bool parsed = false;
    try {
        parsed = readListGame(text);
    } catch (const std::exception&) {
        engine::log("error at process json");
        processDownloadFail();
        return;
    }
    if (!parsed) {
        processDownloadFail();
        return;
    }
    // A list the server answered replaces the stored one, an empty one too, so that the server
    // can withdraw its promotions; only a failed fetch falls back to the stored list.
    if (fromServer && StageManager::getListGame() != listToStore) StageManager::setListGame(listToStore);
    downloadImages();
}

void LoadingScene::processDownloadFail() {
    if (storedListTried) {
        start(0);
        return;
    }
    storedListTried = true;
    const std::string stored = StageManager::getListGame();
    if (stored.empty()) start(0);
    else processListGame(stored);
}

bool LoadingScene::isOverBudget() const {
    return std::chrono::steady_clock::now() - startedAt >=
           std::chrono::duration<float>(PromoConfig::getLoadingBudget());
}

void LoadingScene::downloadImages() {
    if (isOverBudget()) {
        start(0);
        return;
    }
    while (!leaving && !listDownload.empty() && downloading.size() < static_cast<size_t>(kParallelDownloads)) {
        const std::string url = listDownload.front();
        listDownload.pop_front();
        requestImage(url);
    }
    if (listDownload.empty() && downloading.empty()) start(0);
}

void LoadingScene::onImageDownloaded(HttpClient*, HttpResponse* response) {
    const std::string path = response ? response->getHttpRequest()->getTag() : std::string();
    // Checked and written off the frame while the screen goes on: home need not wait for the disk,
    // and its banner waits for a picture on its way to its file rather than fetch it again.
    ImageFileWriter::storeDownload(response, {});
    downloading.erase(path);
    downloadImages();
}

void LoadingScene::start(float) {
    if (leaving) return;
    // The list has neither come nor failed yet (the budget ran out, or the request could not be
    // sent): home shows the stored list meanwhile, with the pictures stored for it.
    if (!listAnswered && !storedListTried) readStoredList();
    leaving = true;
    // This screen is not drawn again: its logo goes before home decodes its pictures, so that the
    // two are never held at once.
    if (logo) {
        logo->removeFromParent();
        logo = nullptr;
        engine::TextureCache::getInstance()->removeUnusedTextures();
    }
    // The budget may run out before the atlases were due to load; home needs them.
    loadAtlases();
    engine::Director::getInstance()->replaceScene(MainScene::scene());
}

bool LoadingScene::readListGame(const std::string& text) {
    const std::optional<engine::BoundedJson> read = parseList(text);
    if (!read) return false;
    const nlohmann::json& list = read->value;
    if (read->trimmed) engine::log("promotion list cut to its first " + std::to_string(kMaxRecords) + " records");
    // A cut list is stored as it was read, never as it came.
    listToStore = read->trimmed ? list.dump() : text;
    Context* context = Context::getInstance();
    const ListSettings settings = readSettings(list);
    context->isGooglePlus = settings.isGooglePlus;
    context->interstitialTime = settings.interstitialTime;
    context->refreshTime = settings.refreshTime;
    // An answer without "ads" is read as one with no records.
    const nlohmann::json* ads = engine::readArray(list, "ads");
    context->numberAds = ads ? static_cast<int>(ads->size()) : 0;
    if (!ads) return true;
    // The records of a server's list broken part-way stay before the stored list's; together
    // they are kMaxRecords at most, and a stored record that the server sent too is not doubled.
    const size_t heldBefore = context->listAds.size();
    for (const nlohmann::json& element : *ads) {
        if (context->listAds.size() >= kMaxRecords) break;
        std::unique_ptr<GameAds> record = readRecord(element);
        const auto held = context->listAds.begin();
        if (std::any_of(held, held + heldBefore, [&](const auto& other) { return *other == *record; })) continue;
        // Feature-kind image first, then the home-kind one.
        listDownload.push_back(record->exitImageUrl);
        listDownload.push_back(record->iconImageUrl);
        context->listAds.push_back(std::move(record));
    }
    return true;
}

void LoadingScene::readStoredList() {
    storedListTried = true;
    const std::string stored = StageManager::getListGame();
    if (stored.empty()) return;
    try {
        readListGame(stored);
    } catch (const std::exception&) {
        engine::log("error at process json");
    }
}

void LoadingScene::storeLateList(const std::string& text) {
    const std::optional<engine::BoundedJson> read = parseList(text);
    if (!read || !readsWhole(read->value)) return;
    const std::string toStore = read->trimmed ? read->value.dump() : text;
    if (StageManager::getListGame() != toStore) StageManager::setListGame(toStore);
}

void LoadingScene::requestImage(const std::string& url) {
    try {
        const std::optional<std::string> path = ImageFileName::localPath(MyUtils::string_base_name(url));
        if (!path) {
            // A name that cannot be a local file is an image that cannot be fetched.
            engine::log("No Response");
            return;
        }
        if (downloading.count(*path) || ImageFileWriter::isStoring(*path) ||
            engine::FileUtils::getInstance()->isFileExist(*path))
            return;
        MyUtils::getRequest(url, *path, this, [this](HttpClient* client, HttpResponse* response) {
            onImageDownloaded(client, response);
        });
        downloading.insert(*path);
    } catch (const std::exception&) {
        // The entry is passed over.
    }
}
