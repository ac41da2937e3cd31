/*
 * Builds board tiles and keeps their record. The factory turns a kind into a picture index, looks
 * the frame up in the shared sprite frame cache and stores cell and index only once init has
 * succeeded; the accessors then read and write those fields without checks.
 */
#include "core/SushiSprite.h"

#include <iterator>

#include "engine/base/Log.h"
#include "engine/textures/SpriteFrameCache.h"

const char* const tileImages[18] = {
    "tesk1.png", "tesk2.png", "tesk3.png", "tesk4.png", "tesk5.png", "tesk6.png",
    "tesk1.png", "tesk2.png", "tesk3.png", "tesk4.png", "tesk5.png", "tesk6.png",
    "tesk1.png", "tesk2.png", "tesk3.png", "tesk4.png", "tesk5.png", "tesk6.png",
};

SushiSprite* SushiSprite::create(int row, int col, int kind) {
    const int imgIndex = kind - 1;
    engine::SpriteFrame* frame = nullptr;
    // Kinds outside 1 to 18 leave the frame null for init to judge. Kind 7 gives index 6, which
    // shows the same picture as kind 1 but is a different index.
    if (imgIndex >= 0 && imgIndex < static_cast<int>(std::size(tileImages)))
        frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(tileImages[imgIndex]);
    auto* sushi = new SushiSprite();
    if (!sushi->init(frame)) {
        // Autorelease has not been called yet, so the tile is deleted directly here.
        delete sushi;
        return nullptr;
    }
    sushi->row = row;
    sushi->col = col;
    sushi->imgIndex = imgIndex;
    sushi->autorelease();
    return sushi;
}

SushiSprite::~SushiSprite() { engine::log("DEALLCOED _____________SHUSHI"); }

int SushiSprite::getRow() const { return row; }
void SushiSprite::setRow(int value) { row = value; }
int SushiSprite::getCol() const { return col; }
void SushiSprite::setCol(int value) { col = value; }
int SushiSprite::getImgIndex() const { return imgIndex; }
void SushiSprite::setImgIndex(int value) { imgIndex = value; }
bool SushiSprite::getIsNeedRemove() const { return isNeedRemove; }
void SushiSprite::setIsNeedRemove(bool value) { isNeedRemove = value; }
bool SushiSprite::getIgnoreCheck() const { return ignoreCheck; }
void SushiSprite::setIgnoreCheck(bool value) { ignoreCheck = value; }
int SushiSprite::getDisplayMode() const { return displayMode; }
