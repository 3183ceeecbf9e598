/*
 * Parses --set text into a DatarefSetting, checks it against the dataref the plugin interface
 * finds, and writes it. Parsing checks only the form. datarefSettingProblem checks name,
 * writability, array shape, index range and value type at the moment it is called.
 * writeDatarefSetting runs that same check before writing, so a setting that fails it writes
 * nothing and reports nothing. The value stays as text and is converted on every write.
 */
#include "DatarefSetting.h"

#include "OptionText.h"

#include "simapi/DataAccess.h"

#include <climits>
#include <cmath>
#include <vector>

namespace runner {

namespace {

// Empty text is not all digits, so "NAME[]" is refused.
bool allDigits(const std::string& text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Fractions and numbers outside int's range fail before the cast. For example, "3.0" gives 3,
// while "3.5" and "1e12" fail.
bool wholeNumber(const std::string& text, int& value) {
    double number = 0.0;
    if (!toNumber(text, number) || number != std::floor(number) || number < INT_MIN || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

// The vector accessor, given a null buffer, returns the array's length rather than copying
// anything.
int arrayLength(XPLMDataRef ref, int types) {
    if (types & xplmType_IntArray)
        return XPLMGetDatavi(ref, nullptr, 0, 0);
    return XPLMGetDatavf(ref, nullptr, 0, 0);
}

} // namespace

bool parseDatarefSetting(const std::string& text, DatarefSetting& setting, std::string& reason) {
    setting.given = text;
    std::string assignment;
    // A missing time and a missing '=' get the same message.
    const bool timed = splitAtSeconds(text, setting.atSeconds, assignment);
    const std::size_t equals = assignment.find('=');
    if (!timed || equals == std::string::npos) {
        reason = "SECONDS:NAME=VALUE or SECONDS:NAME[INDEX]=VALUE expected";
        return false;
    }
    std::string name = assignment.substr(0, equals);
    setting.value = assignment.substr(equals + 1);
    setting.index = -1;
    const std::size_t bracket = name.find('[');
    if (bracket != std::string::npos) {
        // For "x[12]", the bracket is at 1 and the name is 5 long, so the index is substr(2, 2),
        // which is "12". At most six digits keeps std::stoi well within int.
        const std::string index = name.substr(bracket + 1, name.size() - bracket - 2);
        if (name.back() != ']' || !allDigits(index) || index.size() > 6) {
            reason = "an element is NAME[INDEX], INDEX a whole number from 0";
            return false;
        }
        setting.index = std::stoi(index);
        name.erase(bracket);
    }
    setting.name = name;
    // A name such as "[3]=1" or "=1" leaves nothing before the bracket.
    if (name.empty() || setting.value.empty()) {
        reason = "a name and a value expected";
        return false;
    }
    return true;
}

std::string datarefSettingProblem(const DatarefSetting& setting) {
    const std::string& name = setting.name;
    const XPLMDataRef ref = XPLMFindDataRef(name.c_str());
    if (ref == nullptr)
        return "no dataref " + name + " (neither the simulator nor the plugin has one of that name)";
    if (!XPLMCanWriteDataRef(ref))
        return name + " cannot be written";
    const int types = XPLMGetDataRefTypes(ref);
    const bool array = (types & (xplmType_IntArray | xplmType_FloatArray)) != 0;
    // The order matters: shape and range are checked before the value. Index 0 of an array with 0
    // elements is refused as beyond its end.
    if (array && setting.index < 0)
        return name + " is an array: give one element, " + name + "[INDEX]";
    if (!array && setting.index >= 0)
        return name + " is not an array";
    if (array && setting.index >= arrayLength(ref, types))
        return name + " has " + std::to_string(arrayLength(ref, types)) + " elements, from [0]";
    // Only a dataref that is bytes alone takes any text. One that also has a number type is
    // checked as a number.
    if (!array && (types & xplmType_Data) != 0 && (types & ~xplmType_Data) == 0)
        return ""; // text
    int whole = 0;
    double number = 0.0;
    // The value counts as integer only when the dataref offers no float or double type. A dataref
    // with both int and float takes fractions.
    const bool integer = (types & (xplmType_Int | xplmType_IntArray)) != 0 &&
                         (types & (xplmType_Float | xplmType_Double | xplmType_FloatArray)) == 0;
    if (integer && !wholeNumber(setting.value, whole))
        return name + " takes a whole number, not " + setting.value;
    if (!integer && !toNumber(setting.value, number))
        return name + " takes a number, not " + setting.value;
    return "";
}

void writeDatarefSetting(const DatarefSetting& setting) {
    if (!datarefSettingProblem(setting).empty())
        return;
    const XPLMDataRef ref = XPLMFindDataRef(setting.name.c_str());
    const int types = XPLMGetDataRefTypes(ref);
    double number = 0.0;
    // The result is not tested here, since the problem check above has passed. For a text dataref
    // the number stays 0 and is not used.
    toNumber(setting.value, number);
    // Arrays come first, then double before float before int, so a dataref with several types is
    // written through the first of them in this order.
    if (types & xplmType_FloatArray) {
        float element = static_cast<float>(number);
        XPLMSetDatavf(ref, &element, setting.index, 1);
    } else if (types & xplmType_IntArray) {
        int element = static_cast<int>(number);
        XPLMSetDatavi(ref, &element, setting.index, 1);
    } else if (types & xplmType_Double) {
        XPLMSetDatad(ref, number);
    } else if (types & xplmType_Float) {
        XPLMSetDataf(ref, static_cast<float>(number));
    } else if (types & xplmType_Int) {
        XPLMSetDatai(ref, static_cast<int>(number));
    } else {
        // With its terminating zero, so that a shorter text ends where it should.
        std::vector<char> text(setting.value.begin(), setting.value.end());
        text.push_back('\0');
        // The write starts at offset 0 and is the value's length plus one byte.
        XPLMSetDatab(ref, text.data(), 0, static_cast<int>(text.size()));
    }
}

} // namespace runner
