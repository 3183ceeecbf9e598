// DatarefSetting: a dataref, or one element of an array dataref, that the runner writes at a time of its
// clock (--set), as the cockpit or another plugin writes it: through the plugin interface, so that
// writability, accessors and the simulator's own reactions (the autopilot state's toggles) hold as for
// any writer.
#pragma once

#include <string>

namespace runner {

struct DatarefSetting {
    double atSeconds = 0.0;
    std::string name;
    int index = -1;    // the element of an array dataref; -1 for the dataref itself
    std::string value; // as given: a number, or the text of a byte dataref
    std::string given; // as on the command line, for messages
};

// "SECONDS:NAME=VALUE" or "SECONDS:NAME[INDEX]=VALUE". False with the reason when it is not that form.
bool parseDatarefSetting(const std::string& text, DatarefSetting& setting, std::string& reason);

// Why the setting cannot be written now, "" when it can: no such dataref, one that cannot be written, an
// element of what is no array or beyond its end, a whole array without an element, or a value that is
// not a number of the dataref's type (a whole number for an int).
std::string datarefSettingProblem(const DatarefSetting& setting);

// Writes the setting; nothing when it has a problem.
void writeDatarefSetting(const DatarefSetting& setting);

} // namespace runner
