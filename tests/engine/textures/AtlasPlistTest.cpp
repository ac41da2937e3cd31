/*
 * Checks parseAtlasPlist and writeAtlasPlist on property lists held in memory, without textures or
 * files. Hand-written lists in formats 2 and 3 pin down how keys map to the fields of a frame
 * record, and a write-then-read test covers the two functions together. A separate look at the
 * written text checks a rectangle that the record itself does not hold. Bad lists must give no
 * atlas and leave a reason in the caller's error string.
 */
#include "engine/textures/AtlasPlist.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The three frames differ on purpose: the first has every key, the second has spaces inside its
// rectangle and is rotated, and the third has only a rectangle, so that the defaults show.
const char* const kFormat2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>tile.png</key>
        <dict>
            <key>frame</key><string>{{2,4},{68,70}}</string>
            <key>offset</key><string>{-1.5,2}</string>
            <key>rotated</key><false/>
            <key>sourceColorRect</key><string>{{0,0},{68,70}}</string>
            <key>sourceSize</key><string>{71,74}</string>
        </dict>
        <key>hand.png</key>
        <dict>
            <key>frame</key><string>{{80, 4}, {30, 50}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><true/>
            <key>sourceSize</key><string>{30,50}</string>
        </dict>
        <key>plain.png</key>
        <dict>
            <key>frame</key><string>{{0,100},{10,12}}</string>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>size</key><string>{128,256}</string>
        <key>textureFileName</key><string>main.pvr.ccz</string>
    </dict>
</dict>
</plist>)";

// Format 3 says the same under other names: textureRect, textureRotated, spriteOffset and
// spriteSourceSize. Here spriteSize merely repeats the size of textureRect.
const char* const kFormat3 = R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>button.png</key><dict>
      <key>aliases</key><array/>
      <key>spriteOffset</key><string>{3,-4}</string>
      <key>spriteSize</key><string>{40,20}</string>
      <key>spriteSourceSize</key><string>{46,30}</string>
      <key>textureRect</key><string>{{5,6},{40,20}}</string>
      <key>textureRotated</key><true/>
    </dict>
  </dict>
  <key>metadata</key><dict>
    <key>format</key><integer>3</integer>
    <key>size</key><string>{64,64}</string>
    <key>textureFileName</key><string>ui.pvr.ccz</string>
  </dict>
</dict></plist>)";

TEST(AtlasPlist, ReadsFormat2FramesWithTheirDefaults) {
    std::string error;
    auto atlas = parseAtlasPlist(kFormat2, error);
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(atlas->textureFileName, "main.pvr.ccz");
    EXPECT_EQ(atlas->textureSize, Size(128, 256));
    // The indexing below needs all three records, and it relies on frames keeping the order they
    // have in the list.
    ASSERT_EQ(atlas->frames.size(), 3u);

    const AtlasFrameRecord& tile = atlas->frames[0];
    EXPECT_EQ(tile.name, "tile.png");
    EXPECT_EQ(tile.rect, Rect(2, 4, 68, 70));
    EXPECT_FALSE(tile.rotated);
    // -1.5 is exact in binary, so comparing for equality is sound.
    EXPECT_EQ(tile.offset, Vec2(-1.5f, 2));
    EXPECT_EQ(tile.sourceSize, Size(71, 74));

    const AtlasFrameRecord& hand = atlas->frames[1];
    // Rotation does not swap the sides: the rectangle keeps the 30 x 50 written in the list, and
    // turning it is left to whoever uses the record.
    EXPECT_EQ(hand.rect, Rect(80, 4, 30, 50));
    EXPECT_TRUE(hand.rotated);

    const AtlasFrameRecord& plain = atlas->frames[2];
    EXPECT_FALSE(plain.rotated);
    EXPECT_EQ(plain.offset, Vec2(0, 0));
    EXPECT_EQ(plain.sourceSize, Size(10, 12));  // an untrimmed frame is its own source
}

TEST(AtlasPlist, ReadsFormat3Names) {
    std::string error;
    auto atlas = parseAtlasPlist(kFormat3, error);
    ASSERT_TRUE(atlas) << error;
    ASSERT_EQ(atlas->frames.size(), 1u);
    const AtlasFrameRecord& button = atlas->frames[0];
    EXPECT_EQ(button.name, "button.png");
    EXPECT_EQ(button.rect, Rect(5, 6, 40, 20));
    EXPECT_TRUE(button.rotated);
    EXPECT_EQ(button.offset, Vec2(3, -4));
    // Comes from spriteSourceSize; taking spriteSize by mistake would give 40 x 20.
    EXPECT_EQ(button.sourceSize, Size(46, 30));
    EXPECT_EQ(atlas->textureFileName, "ui.pvr.ccz");
}

TEST(AtlasPlist, WhatIsWrittenReadsBackTheSame) {
    AtlasPlist written;
    written.textureFileName = "vessel.pvr.ccz";
    written.textureSize = Size(512, 256);
    // The first frame has half-pixel offsets, as arise when 17 pixels are centred in 20 and 3 are
    // left over. The second name holds characters that must be escaped in XML and restored on
    // reading.
    written.frames = {
        {"a.png", Rect(0, 0, 17, 9), false, Vec2(0.5f, -3.5f), Size(20, 20)},
        {"b & <c>.png", Rect(19, 0, 8, 40), true, Vec2(0, 0), Size(8, 40)},
    };
    std::string error;
    auto read = parseAtlasPlist(writeAtlasPlist(written), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->textureFileName, written.textureFileName);
    EXPECT_EQ(read->textureSize, written.textureSize);
    // Stops here on a mismatch, because the loop indexes both lists by the same counter.
    ASSERT_EQ(read->frames.size(), written.frames.size());
    for (size_t i = 0; i < written.frames.size(); ++i) {
        const AtlasFrameRecord& a = written.frames[i];
        const AtlasFrameRecord& b = read->frames[i];
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.rect, a.rect) << a.name;
        EXPECT_EQ(b.rotated, a.rotated) << a.name;
        EXPECT_EQ(b.offset, a.offset) << a.name;
        EXPECT_EQ(b.sourceSize, a.sourceSize) << a.name;
    }
}

TEST(AtlasPlist, WritesTheTrimmedRectangleWithinTheSource) {
    AtlasPlist atlas;
    atlas.textureSize = Size(64, 64);
    // A 6 x 4 opaque box at (3, 5) of a 20 x 20 picture: its centre is (-4, +3) from the picture's, y up.
    atlas.frames = {{"t.png", Rect(0, 0, 6, 4), false, Vec2(-4, 3), Size(20, 20)}};
    std::string text = writeAtlasPlist(atlas);
    // The writer has to work the corner out from the offset: x = (20 - 6) / 2 - 4 = 3 and y = (20
    // - 4) / 2 - 3 = 5. The y offset is subtracted because offsets point up while rows count down.
    EXPECT_NE(text.find("<string>{{3,5},{6,4}}</string>"), std::string::npos) << text;
    // The writer emits format 2, whatever other formats the parser accepts.
    EXPECT_NE(text.find("<integer>2</integer>"), std::string::npos) << text;
}

TEST(AtlasPlist, BadListsSayWhy) {
    // Makes the body the value of a single frame, x.png. There is no metadata, so these cases also
    // need the parser to reach the frame without complaining about a missing format.
    auto withFrame = [](const std::string& body) {
        return "<plist><dict><key>frames</key><dict><key>x.png</key>" + body + "</dict></dict></plist>";
    };
    struct Case {
        std::string label, text, reason;
    };
    // Numbers that parse can still be refused. A nan width is neither above nor below zero, so a
    // plain "not positive" test would let it through; 1e39 exceeds the largest float, about
    // 3.4e38; and a width of 0 leaves nothing to draw. Offsets must be finite but may be negative,
    // while a source size, like a rectangle, may not have an empty side. The last case has an
    // empty frames dictionary, so its only fault is the format number.
    const std::vector<Case> cases = {
        {"not XML", "<plist><dict>", "well-formed"},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>", "no frames"},
        {"frames not a dict", "<plist><dict><key>frames</key><array/></dict></plist>", "no frames"},
        {"frame not a dict", withFrame("<string>{{0,0},{1,1}}</string>"), "not a dictionary"},
        {"no rectangle", withFrame("<dict><key>offset</key><string>{0,0}</string></dict>"), "rectangle"},
        {"short rectangle", withFrame("<dict><key>frame</key><string>{{0,0},{5}}</string></dict>"), "rectangle"},
        {"letters in rectangle", withFrame("<dict><key>frame</key><string>{{0,a},{5,5}}</string></dict>"), "rectangle"},
        {"empty rectangle", withFrame("<dict><key>frame</key><string>{{0,0},{0,5}}</string></dict>"), "rectangle"},
        {"not-a-number width", withFrame("<dict><key>frame</key><string>{{0,0},{nan,5}}</string></dict>"), "rectangle"},
        {"infinite origin", withFrame("<dict><key>frame</key><string>{{inf,0},{5,5}}</string></dict>"), "rectangle"},
        {"height beyond float range", withFrame("<dict><key>frame</key><string>{{0,0},{5,1e39}}</string></dict>"), "rectangle"},
        {"infinite offset",
         withFrame("<dict><key>frame</key><string>{{0,0},{5,5}}</string><key>offset</key><string>{-inf,0}</string></dict>"),
         "offset"},
        {"bad offset",
         withFrame("<dict><key>frame</key><string>{{0,0},{5,5}}</string><key>offset</key><string>{1}</string></dict>"),
         "offset"},
        {"bad source size",
         withFrame("<dict><key>frame</key><string>{{0,0},{5,5}}</string><key>sourceSize</key><string>{0,5}</string>"
                   "</dict>"),
         "source size"},
        {"twice",
         "<plist><dict><key>frames</key><dict>"
         "<key>x.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict>"
         "<key>x.png</key><dict><key>frame</key><string>{{2,0},{1,1}}</string></dict>"
         "</dict></dict></plist>",
         "twice"},
        {"unknown format",
         "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key><integer>7</integer>"
         "</dict></dict></plist>",
         "format 7"},
    };
    for (const Case& c : cases) {
        // A new string for each case, so a reason left over from an earlier one cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(parseAtlasPlist(c.text, error)) << c.label;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.label << ": " << error;
    }
}

}  // namespace
}  // namespace engine
