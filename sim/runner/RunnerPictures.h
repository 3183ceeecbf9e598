// What is shown, for a person: PREFIXpanel.png, the 3D panel cropped to what the gauges drew on it (the
// navigation display and the CDU), and PREFIXscreen.png, the area of the pop-up windows open on the
// screen. A picture with nothing in it is not written, and one left from earlier is removed, so that
// the folder never shows what is gone.
#pragma once

#include <string>

namespace runner {

// Writes the pictures into `folder` (made when missing); a line saying what was written, or what could
// not be.
std::string writeShownPictures(const std::string& folder, const std::string& prefix);

} // namespace runner
