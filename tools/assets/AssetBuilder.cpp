/*
 * Generates the game's pictures, atlases, particle effect and sounds in code and writes them to
 * one output folder, next to a copy of the given font and its licence. build() runs the steps in
 * order: the drawing helpers return images, which are encoded as loose files or gathered into
 * frames and packed into an atlas. The results end up in writeFile(), apart from the font and
 * licence, which are copied directly. Failures are thrown as exceptions, and files written before
 * one stay on disk.
 */
#include "tools/assets/AssetBuilder.h"

#include <stb_image_write.h>

#include <fstream>
#include <stdexcept>

#include "tools/assets/ButtonArt.h"
#include "tools/assets/Canvas.h"
#include "tools/assets/EffectArt.h"
#include "tools/assets/IconArt.h"
#include "tools/assets/Mp3Encoder.h"
#include "tools/assets/PanelArt.h"
#include "tools/assets/ParticleFile.h"
#include "tools/assets/SceneryArt.h"
#include "tools/assets/SoundSynth.h"
#include "tools/assets/TextPainter.h"
#include "tools/assets/TileArt.h"

namespace assets {

namespace {

// The output names are fixed, whatever the given font and licence files are called.
constexpr const char* kFontName = "Cookies.ttf";
constexpr const char* kFontLicenceName = "Cookies-LICENSE.txt";
constexpr int kJpegQuality = 92;
constexpr int kTileSize = 102;
constexpr int kPackCount = 5;
constexpr int kParticleTextureSize = 64;

// The callback through which stb_image_write hands over its output. It can be called many times
// for one image, so each piece is appended; context is the vector that writeJpeg passes in.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// An Icon is called with a context, a centre and a size, but IconArt::speaker also needs the
// on/off state, so a lambda supplies it. The state is captured by value because the lambda
// outlives this call.
Icon speakerIcon(bool on) {
    return [on](cairo_t* cr, double cx, double cy, double size) { IconArt::speaker(cr, cx, cy, size, on); };
}

}  // namespace

AssetBuilder::AssetBuilder(BuildOptions options) : options_(std::move(options)) {}

// The font is loaded once and lent to the steps that draw text. The folders must exist before the
// first write, as writeFile() doesn't create them.
void AssetBuilder::build() {
    // The given files are read before anything is written: a bad one leaves no output behind.
    TextPainter font(options_.fontFile.string());
    // Both tests are needed: on some platforms a directory can be opened as a stream, which the
    // first one rules out, while the second catches a file that exists but can't be opened.
    if (!std::filesystem::is_regular_file(options_.fontLicence) || !std::ifstream(options_.fontLicence))
        throw std::runtime_error("cannot read the font licence " + options_.fontLicence.string());
    std::filesystem::create_directories(options_.outputDir);
    // An empty previewDir means that no previews are wanted.
    if (!options_.previewDir.empty()) std::filesystem::create_directories(options_.previewDir);
    copyFont();
    writeImages(font);
    writeAtlas("vessimo", mainAtlasFrames(font));
    writeAtlas("drennic_common_p", commonAtlasFrames(font));
    writeParticles();
    writeSounds();
}

// Without overwrite_existing, a second run into the same folder would throw, because copy_file
// refuses an existing target by default. It also fails when source and target are the same file,
// so the given font can't be the output's own copy.
void AssetBuilder::copyFont() {
    const auto overwrite = std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy_file(options_.fontFile, options_.outputDir / kFontName, overwrite);
    std::filesystem::copy_file(options_.fontLicence, options_.outputDir / kFontLicenceName, overwrite);
}

// Writes the pictures that stay separate files. JPEG has no transparency, so it is used only for
// the backgrounds and the logo; the rest are PNGs.
void AssetBuilder::writeImages(const TextPainter& font) {
    writeJpeg("bg_home.jpg", SceneryArt::homeBackground(720, 1200));
    writeJpeg("bg_play.jpg", SceneryArt::playBackground(720, 1200));
    writeJpeg("logo_720p.jpg", SceneryArt::logo(480, 800, font));
    writePng("title_tesk.png", SceneryArt::title(420, 180, font));
    // Packs are counted from 1, so the names run from level_pack1.png to level_pack5.png.
    for (int pack = 1; pack <= kPackCount; ++pack)
        writePng("level_pack" + std::to_string(pack) + ".png", SceneryArt::packCard(420, 540, pack));
    {
        // Icons draw onto an existing canvas around a given centre, so one that stands alone needs
        // its own canvas first. Here that is 48 by 48, with a size of 44 around (24, 23).
        Canvas lock(48, 48);
        IconArt::padlock(lock.cr(), 24, 23, 44);
        writePng("locked.png", lock.toImage());
    }
    writePng("bg_inapp.png", PanelArt::rewardPanel(600, 750));
    writePng("bg_inapp_2.png", PanelArt::rewardRow(510, 90));
    writePng("x.png", ButtonArt::round(72, palette::kRed, IconArt::cross));
    {
        Canvas bulb(60, 60);
        IconArt::bulb(bulb.cr(), 30, 30, 54);
        writePng("hint.png", bulb.toImage());
    }
    writePng("button_buy.png", ButtonArt::pill(165, 66, palette::kOrange));
}

// Collects the frames of the "vessimo" atlas in memory; writeAtlas() does the writing. Each name
// becomes the frame's name in the atlas, so changing one here also changes what a lookup has to
// ask for.
std::vector<engine::AtlasInput> AssetBuilder::mainAtlasFrames(const TextPainter& font) const {
    std::vector<engine::AtlasInput> frames;
    // The tile kinds run from 1 to 6 and the frame names carry the same number, tesk1.png to
    // tesk6.png.
    for (int kind = 1; kind <= 6; ++kind)
        frames.push_back({"tesk" + std::to_string(kind) + ".png", TileArt::tile(kind, kTileSize)});
    {
        Canvas hand(96, 96);
        IconArt::hand(hand.cr(), 40, 34, 74);
        frames.push_back({"left.png", hand.toImage()});
    }
    frames.push_back({"circle.png", EffectArt::ring(150)});
    frames.push_back({"button_back.png", ButtonArt::round(96, palette::kOrange, IconArt::backArrow)});
    frames.push_back({"button_hint.png", ButtonArt::round(96, palette::kOrange, IconArt::bulb)});
    frames.push_back({"move.png", PanelArt::movesPanel(210, 140, font)});
    frames.push_back({"bg_pop_exit.png", PanelArt::panel(600, 660)});
    frames.push_back({"title_complete.png", PanelArt::ribbon(480, 120, palette::kGreen, "Level Complete!", font)});
    frames.push_back({"title_failed.png", PanelArt::ribbon(480, 120, palette::kRed, "Level Failed", font)});
    frames.push_back({"button_pop.png", ButtonArt::pill(300, 90, palette::kOrange)});
    frames.push_back({"btn_play.png", ButtonArt::playButton(300, 120, font)});
    frames.push_back({"btn_face.png", ButtonArt::round(150, palette::kTiles[1], IconArt::friends)});
    frames.push_back({"btn_store.png", ButtonArt::round(150, palette::kTiles[4], IconArt::star)});
    // The two states share the size 150 and differ in colour and in the icon's flag, so one can
    // replace the other without a shift in layout.
    frames.push_back({"sound_on.png", ButtonArt::round(150, palette::kTiles[3], speakerIcon(true))});
    frames.push_back({"sound_off.png", ButtonArt::round(150, palette::kGrey, speakerIcon(false))});
    frames.push_back({"title_game_select.png", PanelArt::header(450, 150, "Select Pack", font)});
    frames.push_back({"title_select.png", PanelArt::header(450, 150, "Select Level", font)});
    frames.push_back({"dot_1.png", PanelArt::dot(30, true)});
    frames.push_back({"dot_2.png", PanelArt::dot(30, false)});
    frames.push_back({"bg_number.png", ButtonArt::levelButton(120, true)});
    frames.push_back({"bg_number_disable.png", ButtonArt::levelButton(120, false)});
    frames.push_back({"bg_number_2.png", PanelArt::shelf(660, 60)});
    return frames;
}

// Collects the frames of the second atlas: the quit panel, its buttons and the spinner.
std::vector<engine::AtlasInput> AssetBuilder::commonAtlasFrames(const TextPainter& font) const {
    std::vector<engine::AtlasInput> frames;
    frames.push_back({"bg_quit.png", PanelArt::quitPanel(480, 800, font)});
    struct QuitButton {
        const char* name;
        Rgb colour;
        Icon icon;
    };
    const QuitButton buttons[] = {{"button_try", palette::kGreen, IconArt::replay},
                                  {"button_exit", palette::kRed, IconArt::power},
                                  {"button_cancel", palette::kTiles[1], IconArt::cross}};
    // Each row yields two frames of equal size. "button_try" gives button_try.png and
    // button_try_on.png, the second drawn with the extra flag set, so three rows make six frames.
    for (const QuitButton& button : buttons) {
        frames.push_back({std::string(button.name) + ".png", ButtonArt::round(64, button.colour, button.icon)});
        frames.push_back({std::string(button.name) + "_on.png", ButtonArt::round(64, button.colour, button.icon, true)});
    }
    frames.push_back({"loading.png", EffectArt::spinner(96)});
    return frames;
}

// Writes a pair of files for each atlas: "vessimo" gives vessimo.plist and vessimo.pvr.ccz. The
// packer is also given the texture's name, so the name passed there and the name of the file
// written must stay the same.
void AssetBuilder::writeAtlas(const std::string& name, const std::vector<engine::AtlasInput>& frames) {
    std::string textureName = name + ".pvr.ccz";
    engine::PackedAtlas atlas = engine::packAtlas(frames, textureName, &options_.atlasKey);
    // An empty texture is how a failed packing shows. Throwing here comes before either file of
    // the pair is written.
    if (atlas.texture.empty()) throw std::runtime_error("cannot pack the atlas " + name);
    writeFile(options_.outputDir / (name + ".plist"), atlas.plist.data(), atlas.plist.size());
    writeFile(options_.outputDir / textureName, atlas.texture.data(), atlas.texture.size());
    if (options_.previewDir.empty()) return;
    // Previews go into one flat folder under their frame names, so a name used in both atlases
    // would leave only the later picture.
    for (const engine::AtlasInput& frame : frames) {
        std::vector<uint8_t> png = engine::encodePng(frame.image);
        writeFile(options_.previewDir / frame.name, png.data(), png.size());
    }
}

void AssetBuilder::writeParticles() {
    // The texture is embedded in the list and also written beside it, for loaders that read the file.
    engine::Image star = EffectArt::particleStar(kParticleTextureSize);
    // The name given here is the one the star is written under below, so the two must change
    // together.
    std::string plist = ParticleFile::starBurst(star, "stars.png");
    writeFile(options_.outputDir / "stars.plist", plist.data(), plist.size());
    writePng("stars.png", star);
}

// Each row pairs a file name with the function that makes its samples.
void AssetBuilder::writeSounds() {
    struct Effect {
        const char* name;
        std::vector<float> (*make)();
    };
    const Effect effects[] = {{"click.mp3", SoundSynth::click},
                              {"move.mp3", SoundSynth::whoosh},
                              {"break.mp3", SoundSynth::pop},
                              {"win.mp3", SoundSynth::winChime},
                              {"lose.mp3", SoundSynth::loseTone}};
    for (const Effect& effect : effects) {
        // The encoder has to be told the rate the samples were made at, since another value would
        // change pitch and length. Both therefore use SoundSynth's constant.
        std::vector<uint8_t> mp3 = Mp3Encoder::encode(effect.make(), SoundSynth::kSampleRate);
        writeFile(options_.outputDir / effect.name, mp3.data(), mp3.size());
    }
}

// Encodes in memory first, and an empty result counts as failure, so a failed encoding doesn't
// touch an existing file.
void AssetBuilder::writePng(const std::string& name, const engine::Image& image) const {
    std::vector<uint8_t> png = engine::encodePng(image);
    if (png.empty()) throw std::runtime_error("cannot encode " + name);
    writeFile(options_.outputDir / name, png.data(), png.size());
}

void AssetBuilder::writeJpeg(const std::string& name, const engine::Image& image) const {
    std::vector<uint8_t> jpeg;
    // The 4 is the number of bytes per pixel, so the image must hold width * height * 4 bytes:
    // 3,456,000 for a 720 by 1200 background. The fourth byte, alpha, is ignored for JPEG. A
    // return of 0 means failure.
    if (!stbi_write_jpg_to_func(appendBytes, &jpeg, image.width, image.height, 4, image.pixels.data(), kJpegQuality))
        throw std::runtime_error("cannot encode " + name);
    writeFile(options_.outputDir / name, jpeg.data(), jpeg.size());
}

// Replaces any earlier file of that name. Binary mode keeps the bytes unchanged on platforms that
// translate line ends.
void AssetBuilder::writeFile(const std::filesystem::path& path, const void* data, size_t size) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A failed open leaves the stream in a failed state and the write then does nothing, so this
    // one test covers the opening as well as the write.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace assets
