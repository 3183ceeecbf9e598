/*
 * Captures what the 3D panel and the open pop-up windows show and writes each capture as a PNG.
 * When a capture is empty, its old file is removed instead. A single line of text reports what
 * happened to both.
 */
#include "RunnerPictures.h"

#include "standin/Control.h"

#include <filesystem>

namespace runner {

namespace {

bool writeOrRemove(const std::string& path, const standin::Picture& picture, std::string& said,
                   const std::string& whenEmpty) {
    const std::string name = std::filesystem::path(path).filename().string();
    // A zero width marks an empty capture. Removal errors, such as no file being there, are
    // ignored.
    if (picture.width == 0) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        said += (said.empty() ? "" : "; ") + whenEmpty + ", so no " + name;
        return true;
    }
    said += (said.empty() ? "" : "; ") + name + " (" + std::to_string(picture.width) + "x" +
            std::to_string(picture.height) + ")";
    return standin::writePng(path, picture);
}

} // namespace

std::string writeShownPictures(const std::string& folder, const std::string& prefix) {
    std::string said;
    const bool panelWritten = writeOrRemove(folder + "/" + prefix + "panel.png", standin::readPanelDrawn(),
                                            said, "nothing drawn on the panel");
    const bool screenWritten = writeOrRemove(folder + "/" + prefix + "screen.png", standin::readOpenWindows(),
                                             said, "no window open");
    // Both writes run before this test, so the screen picture is still tried when the panel
    // picture fails.
    return (panelWritten && screenWritten ? "pictures in " : "could not write pictures to ") + folder + ": " +
           said;
}

} // namespace runner
