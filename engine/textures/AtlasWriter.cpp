/*
 * Builds a sprite atlas from separate pictures. packAtlas checks the inputs, trims each picture to
 * its visible pixels, and tries texture sizes in turn until stb_rect_pack places every rectangle.
 * It then copies the trimmed pixels into a blank texture and records for each frame where it lies
 * and how far trimming moved its centre. The records go to writeAtlasPlist and the pixels to
 * encodePvrCcz. The rectangles carry their picture's index through packing, which links each
 * position to its source and trim box.
 */
#include "engine/textures/AtlasWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include <stb_rect_pack.h>

#include "engine/base/Log.h"
#include "engine/textures/AtlasPlist.h"

namespace engine {

namespace {

constexpr int kPadding = 2;
// Both limits must be powers of two, as candidateSizes doubles from one up to the other.
constexpr int kMinSide = 16;
constexpr int kMaxSide = 4096;

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

// The smallest box holding every pixel that is not fully transparent; the whole picture when none is.
Box opaqueBounds(const Image& image) {
    // The box starts inside out, so the first visible pixel sets all four edges, and a maxX still
    // at -1 means there was none. Visible pixels from (3, 5) to (10, 6) give {3, 5, 8, 2}; the + 1
    // counts both end pixels.
    int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y)[3] != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // An empty box would become a rectangle without area, which parseAtlasPlist refuses.
    if (maxX < 0) return {0, 0, image.width, image.height};
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// Texture sizes worth trying, smallest area first and, at equal area, the squarest first.
std::vector<std::pair<int, int>> candidateSizes() {
    std::vector<std::pair<int, int>> sizes;
    for (int w = kMinSide; w <= kMaxSide; w *= 2)
        for (int h = kMinSide; h <= kMaxSide; h *= 2) sizes.emplace_back(w, h);
    std::stable_sort(sizes.begin(), sizes.end(), [](auto a, auto b) {
        long areaA = long{a.first} * a.second, areaB = long{b.first} * b.second;
        if (areaA != areaB) return areaA < areaB;
        // At area 4096, 64 x 64 (difference 0) comes before 32 x 128 and 128 x 32 (both 96); the
        // stable sort keeps that pair in the order generated, narrower first.
        return std::abs(a.first - a.second) < std::abs(b.first - b.second);
    });
    return sizes;
}

// Places every rectangle in a texture of the given size; false when they do not all fit.
// Each rectangle carries the spacing on its right and bottom, which may hang over the texture's edges.
bool packInto(int width, int height, std::vector<stbrp_rect>& rects) {
    // With at least one node per unit of target width, stb_rect_pack need not round widths up, so
    // the count includes the padding.
    std::vector<stbrp_node> nodes(width + kPadding);
    stbrp_context context;
    stbrp_init_target(&context, width + kPadding, height + kPadding, nodes.data(), static_cast<int>(nodes.size()));
    // Positions are written into the rectangles while their sizes and order stay as they were, so
    // the same vector can be passed again after a failed attempt.
    return stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) == 1;
}

// Returns the first problem found, or an empty string. The side limit applies before trimming, so
// an oversized picture is refused even if little of it is visible.
std::string checkInputs(const std::vector<AtlasInput>& frames) {
    if (frames.empty()) return "no pictures to pack";
    std::set<std::string> names;
    for (const AtlasInput& frame : frames) {
        const Image& image = frame.image;
        // Scanning and copying index the pixels by width and height, so the buffer must match them
        // exactly; the cast makes the product size_t rather than int.
        if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
            return "picture '" + frame.name + "' is empty or has the wrong number of pixels";
        if (image.width > kMaxSide || image.height > kMaxSide)
            return "picture '" + frame.name + "' is larger than the largest texture";
        if (!names.insert(frame.name).second) return "picture name '" + frame.name + "' appears twice";
    }
    return {};
}

}  // namespace

PackedAtlas packAtlas(const std::vector<AtlasInput>& frames, const std::string& textureFileName, const AtlasKey* key) {
    if (std::string problem = checkInputs(frames); !problem.empty()) {
        log("packAtlas: " + problem);
        return {};
    }
    std::vector<Box> trims;
    std::vector<stbrp_rect> rects;
    long area = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        Box trim = opaqueBounds(frames[i].image);
        trims.push_back(trim);
        stbrp_rect rect{};
        rect.id = static_cast<int>(i);
        rect.w = trim.width + kPadding;
        rect.h = trim.height + kPadding;
        rects.push_back(rect);
        area += long{rect.w} * rect.h;
    }
    int width = 0, height = 0;
    for (auto [w, h] : candidateSizes()) {
        if (long{w} * h >= area && packInto(w, h, rects)) {
            width = w;
            height = h;
            break;
        }
    }
    if (width == 0) {
        log("packAtlas: the pictures do not fit in a " + std::to_string(kMaxSide) + "x" + std::to_string(kMaxSide) +
            " texture");
        return {};
    }

    Image texture;
    texture.width = width;
    texture.height = height;
    // Zero bytes are transparent pixels, so the gaps between pictures need no further filling.
    texture.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    AtlasPlist atlas;
    atlas.textureFileName = textureFileName;
    atlas.textureSize = Size(static_cast<float>(width), static_cast<float>(height));
    for (const stbrp_rect& rect : rects) {
        const Image& source = frames[rect.id].image;
        const Box& trim = trims[rect.id];
        for (int row = 0; row < trim.height; ++row)
            std::memcpy(texture.at(rect.x, rect.y + row), source.at(trim.x, trim.y + row),
                        static_cast<size_t>(trim.width) * 4);
        AtlasFrameRecord record;
        record.name = frames[rect.id].name;
        record.rect = Rect(static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(trim.width),
                           static_cast<float>(trim.height));
        // Both centres are measured from the top left, so y is subtracted the other way round to
        // point up. A 40 x 20 box at (10, 20) in a 100 x 80 picture gives x = 30 - 50 = -20 and y
        // = 40 - 30 = 10. Dividing by 2.0f keeps the half pixel of odd sizes.
        record.offset = Vec2(trim.x + trim.width / 2.0f - source.width / 2.0f,
                             source.height / 2.0f - (trim.y + trim.height / 2.0f));
        record.sourceSize = Size(static_cast<float>(source.width), static_cast<float>(source.height));
        atlas.frames.push_back(std::move(record));
    }
    // checkInputs has ruled out equal names, so the order of the list depends on the names alone.
    std::sort(atlas.frames.begin(), atlas.frames.end(), [](const auto& a, const auto& b) { return a.name < b.name; });

    PackedAtlas packed;
    packed.plist = writeAtlasPlist(atlas);
    packed.texture = encodePvrCcz(texture, key);
    packed.width = width;
    packed.height = height;
    return packed;
}

}  // namespace engine
