// A running headless scene with an asset folder of its own, for the tests of what nodes draw.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/headless/TestDriver.h"
#include "engine/scene/Scene.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "tests/engine/textures/TestPictures.h"

namespace engine::test {

// One opaque colour over the whole picture.
inline Image makeSolid(int width, int height, Color4B colour) {
    Image image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), {colour.r, colour.g, colour.b, colour.a});
    return image;
}

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override { driver_.runScene(scene_); }
    void TearDown() override {
        TextureCache::getInstance()->removeAll();
        SpriteFrameCache::getInstance()->removeAll();
    }

    // Writes `image` as the PNG asset `name`.
    void writePicture(const std::string& name, const Image& image) { assets_.write(name, encodePng(image)); }
    // The quads that `node` drew in the last frame.
    std::vector<DrawCommand> drawnBy(const Node* node) {
        std::vector<DrawCommand> drawn;
        for (const DrawCommand& command : driver_.backend().lastFrame())
            if (command.source == node) drawn.push_back(command);
        return drawn;
    }

    TempAssetDir assets_{"presentation"};
    TestDriver driver_{Size(480, 800)};
    Scene* scene_ = Scene::create();
};

}  // namespace engine::test
