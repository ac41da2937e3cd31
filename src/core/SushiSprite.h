// One tile of the board: its record (cell, kind, removal marks) and its picture in one node.
#pragma once
#include <cstdint>

#include "engine/sprites/Sprite.h"

class SushiSprite : public engine::Sprite {
public:
    // A tile of `kind` (1 to 6) at (row, col), autoreleased; nullptr when its picture is not loaded.
    static SushiSprite* create(int row, int col, int kind);
    // Writes the tile's destruction line to the engine log.
    ~SushiSprite() override;

    // Board row of the tile, 0 the bottom row.
    virtual int getRow() const;
    virtual void setRow(int row);
    // Board column of the tile, 0 the leftmost.
    virtual int getCol() const;
    virtual void setCol(int col);
    // The tile kind minus 1 (0 to 5); equal values match.
    virtual int getImgIndex() const;
    virtual void setImgIndex(int imgIndex);
    // Marked for removal by the chain pass.
    virtual bool getIsNeedRemove() const;
    virtual void setIsNeedRemove(bool isNeedRemove);
    // A tile with this set takes no part in chain scans.
    virtual bool getIgnoreCheck() const;
    virtual void setIgnoreCheck(bool ignoreCheck);
    // Always 0; there is no setter.
    virtual int getDisplayMode() const;

private:
    int32_t row = 0;
    int32_t col = 0;
    int32_t imgIndex = 0;
    bool isNeedRemove = false;
    bool ignoreCheck = false;
    int32_t displayMode = 0;
};

// Frame names of the tile pictures by imgIndex; the six names repeat three times.
extern const char* const tileImages[18];
