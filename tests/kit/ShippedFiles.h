// Files of the repository's resources that tests read as shipped. Test programs only: they are
// compiled with ORLAVEX_SOURCE_DIR.
#pragma once

#include <string>

namespace testkit {

inline std::string shippedMagneticModel() {
    return std::string(ORLAVEX_SOURCE_DIR) + "/resources/static/WMM2005.cof";
}

} // namespace testkit
