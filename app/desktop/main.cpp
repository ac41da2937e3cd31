// The desktop program: reads the command line, sets the asset root and the writable folder,
// runs the game in an SDL window (or offscreen), from a chosen screen and by itself if asked,
// and can save the last frame as a PNG.
#include <fstream>
#include <iostream>
#include <memory>

#include "app/desktop/DesktopApp.h"
#include "app/desktop/DesktopBackend.h"
#include "app/desktop/ProgramStart.h"
#include "engine/scene/Director.h"
#include "engine/storage/SettingsStore.h"
#include "engine/textures/Image.h"
#include "launch/GameApp.h"

namespace {

bool writeScreenshot(const engine::Image& frame, const std::string& path) {
    if (frame.empty()) {
        std::cerr << kProgram << ": no frame was drawn, so there is no screenshot\n";
        return false;
    }
    std::vector<uint8_t> png = engine::encodePng(frame);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (png.empty() || !out.flush()) {
        std::cerr << kProgram << ": cannot write the screenshot to " << path << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    DesktopOptions options;
    engine::SdlBackendOptions backendOptions;
    if (const std::optional<int> code = startProgram(argc, argv, options, backendOptions)) return *code;
    // The settings store opens (a first start creates it) and the atlases decode while SDL starts
    // and the window opens.
    engine::SettingsStore::openAhead();
    GameApp::decodeAtlasesAhead();
    engine::SdlBackend backend(backendOptions);
    DesktopBackend desktop(backend, options.autoplay);

    auto application = std::make_unique<DesktopApp>(options.startScreen);
    int code = application->run(desktop, options.frames);
    if (code != 0 && !backend.openError().empty())
        std::cerr << kProgram << ": no window opens here: " << backend.openError() << "; --offscreen draws without one\n";
    if (code == 0 && !options.screenshotPath.empty() && !writeScreenshot(backend.readFrame(), options.screenshotPath))
        code = 1;
    // The application goes while the director exists (it may hold screens through their requests);
    // then the scene and its textures, while the backend can still free their copies.
    application.reset();
    engine::Director::destroyInstance();
    backend.close();
    return code;
}
