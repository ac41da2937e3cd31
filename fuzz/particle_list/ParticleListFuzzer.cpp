// A particle list (particle property list) as the game's assets hold it: read from a file, its
// picture taken from the file it names or from the embedded data, then a few frames of the effect
// updated and drawn on the headless backend.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzFolder.h"
#include "engine/base/FileUtils.h"
#include "engine/base/RefPtr.h"
#include "engine/headless/TestDriver.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "engine/textures/TextureCache.h"

namespace {

constexpr int kFrames = 4;

engine::TestDriver* driver = nullptr;
engine::Scene* scene = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path& root = fuzz::processFolder();
    // A picture the list may name beside itself.
    engine::Image picture;
    picture.width = picture.height = 8;
    picture.pixels.assign(8 * 8 * 4, 0xff);
    const std::vector<uint8_t> png = engine::encodePng(picture);
    fuzz::writeFile(root / "spark.png", png.data(), png.size());
    engine::FileUtils::getInstance()->setAssetRoot(root.string());
    driver = new engine::TestDriver(engine::Size(480, 800));
    scene = engine::Scene::create();
    driver->runScene(scene);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile(fuzz::processFolder() / "fx.plist", data, size);
    engine::ParticleSystemQuad::removeCachedFiles();
    engine::ParticleSystemQuad::setRandomSeed(1);
    // Held, because a finished effect takes itself off the scene.
    if (engine::RefPtr<engine::ParticleSystemQuad> effect = engine::ParticleSystemQuad::create("fx.plist")) {
        effect->setAutoRemoveOnFinish(true);
        scene->addChild(effect.get());
        driver->advanceFrames(kFrames);
        effect->removeFromParent();
    }
    driver->advanceFrames(1);  // the frame's end releases what this input made
    engine::TextureCache::getInstance()->removeAll();
    driver->log().clear();
    return 0;
}
