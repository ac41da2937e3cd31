// One row of the daily-reward popup: the day's tile picture, the hints it pays and a day button
// that is greyed unless the row is today's.
#pragma once
#include "engine/scene/Layer.h"

class DailyItem : public engine::Layer {
public:
    // Destroys the row as any layer.
    ~DailyItem() override = default;

    // A row for `day` (1 to 4) paying `count` hints, today's when `current`; autoreleased, or
    // nullptr when the layer's set-up fails or a picture does not load.
    static DailyItem* createDailyItem(int day, int count, bool current);

private:
    // Keeps the fields, adds pictures, count and day button; false when a picture does not load.
    bool build(int day, int count, bool current);

    bool isCurrent = false;
    int rewardCount = 0;
    int dayNumber = 0;
};
