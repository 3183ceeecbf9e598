/*
 * Drives the NAV RADIO page. Each update reads the receivers' frequencies, modes, courses and
 * bearings from the shared FMCRadios and writes them to their lines. The entry fields declared in
 * the constructor parse the scratchpad and hand frequencies and courses to the FMCRadios setters,
 * whose boolean answer decides between clearing the scratchpad and posting a message. Typed
 * frequencies pass through leadingMhz and kilohertz to whole kHz on the 50 kHz raster. Typed
 * idents are looked up with findNavaidFrequency around the GPS position. The two preselect slots
 * live only in this page and never reach the radios.
 */
#include "cdu/pages/PageNavRad.h"

#include "cdu/ScreenCell.h"
#include "cdu/pages/EntryFormats.h"
#include "core/systems/FMCRadios.h"
#include "core/systems/IRSSystem.h"
#include "core/systems/RadioFrequencies.h"
#include "nav/Angle.h"
#include "simapi/Navigation.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::EntryOutcome;
using Corvane::CDU::PageField;
using Corvane::CDU::Side;
using Corvane::CDU::TextSize;

namespace {

constexpr size_t identWidth = 4;
// A PRESELECT slot's line: "------", or a frequency as 112.30.
constexpr size_t preselectWidth = 6;
// No receiver's frequency comes near this; a larger number would not fit the kHz integer.
constexpr double largestFrequencyMhz = 100000.0;

// Formats into a 64-byte buffer; snprintf cuts a longer result short, so the text is at most 63
// characters.
template <class... Values> std::string format(const char* pattern, Values... values) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// A course the page can show in three digits: the dataref may hold any number.
bool isCourse(float degrees) {
    // Both ends are accepted, so 360 shows as "360".
    return degrees >= 0.0f && degrees <= 360.0f;
}

// The small letter after a VOR frequency: P, R, A, and M for manual or any other mode.
char modeLetter(TuningMode mode) {
    switch (mode) {
    case TuningMode::Procedure:
        return 'P';
    case TuningMode::Route:
        return 'R';
    case TuningMode::Auto:
        return 'A';
    default:
        return 'M';
    }
}

// A decimal number in MHz and the text after it: "112.3" alone, "109.5" before "/271". "INF", "NAN" and
// numbers no receiver could take are no frequency.
std::optional<double> leadingMhz(const std::string& text, int* consumed) {
    // Without a slash, npos makes substr take the whole text.
    const std::size_t slash = text.find('/');
    const std::optional<double> megahertz = wholeNumber(text.substr(0, slash));
    if (!megahertz || std::fabs(*megahertz) > largestFrequencyMhz)
        return std::nullopt;
    *consumed = static_cast<int>(slash == std::string::npos ? text.size() : slash);
    // "109.5/271" has its slash at 5, so this returns 109.5 with consumed 5; "112.3" returns 112.3
    // with consumed 5, its whole length.
    return megahertz;
}

// The whole text a frequency in MHz: "112.3X" is none.
std::optional<double> wholeMhz(const std::string& text) {
    int consumed = 0;
    const std::optional<double> megahertz = leadingMhz(text, &consumed);
    // leadingMhz consumes the whole text whenever there is no slash, so this check turns away
    // exactly the texts with a slash, such as "109.5/271".
    return megahertz && static_cast<std::size_t>(consumed) == text.size() ? megahertz : std::nullopt;
}

// MHz to kHz on the 50 kHz raster; the added 6 kHz absorbs the rounding error of a decimal entry, so
// that 112.3 is 112300 and 110.35 is 110350.
int kilohertz(double megahertz) {
    // The int cast truncates to the raster step below. For 112.3: 112299.99… + 6 gives 112305,
    // then 2246 × 50 = 112300. For 108.04: 108046 becomes 108000.
    return static_cast<int>(megahertz * 1000.0 + 6.0) / 50 * 50;
}

// "109.5/271": a frequency and a course.
bool readFrequencyAndCourse(const std::string& text, int& kHz, int& course) {
    int consumed = 0;
    const std::optional<double> megahertz = leadingMhz(text, &consumed);
    // consumed is either the slash's index or the text's size, so this rejects a text without a
    // slash as well as a non-number before it.
    if (!megahertz || static_cast<size_t>(consumed) >= text.size() ||
        text[static_cast<size_t>(consumed)] != '/')
        return false;
    const std::optional<int> degrees = wholeInteger(text.substr(static_cast<size_t>(consumed) + 1));
    if (!degrees)
        return false;
    // kHz and course are written only once both parts have parsed, so a failed read leaves the
    // caller's values as they were; "109.5/271" gives 109500 and 271.
    kHz = kilohertz(*megahertz);
    course = *degrees;
    return true;
}

// "/271": a course alone.
std::optional<int> slashCourse(const std::string& text) {
    // A text not starting with a slash is left to the other ILS readings; "/271" gives 271.
    if (text.empty() || text[0] != '/')
        return std::nullopt;
    return wholeInteger(text.substr(1));
}

bool isIdent(const std::string& text) {
    // Any one to three characters count as an ident. Callers test for a number first, so "115" is
    // read as a frequency, not an ident.
    return !text.empty() && text.size() <= 3;
}

std::string padded(const std::string& ident, bool left) {
    // An ident of four or more characters is shown as it is, unpadded.
    if (ident.size() >= identWidth)
        return ident;
    const std::string blanks(identWidth - ident.size(), ' ');
    // The left receiver's ident is padded after, the right's before: "ABC" gives "ABC " on the
    // left and " ABC" on the right.
    return left ? ident + blanks : blanks + ident;
}

} // namespace

PageNavRad::PageNavRad(PageContext& context) : FMSPageBase(context) {
    // The current locale name is saved before the switch; a null answer is saved as "C".
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    saved_numeric_locale_ = current != nullptr ? current : "C";
    std::setlocale(LC_NUMERIC, "C");
    // Wraps a setter as a field handler that always returns Answered, because each setter clears
    // the scratchpad or posts a message itself. takingEmpty lets an empty scratchpad reach it too.
    const auto entryField = [this](unsigned line, Side side, const char* name,
                                   std::function<void(const std::string&)> enter) {
        declareField(
            PageField::entryAt(line, side, name, [enter = std::move(enter)](const std::string& text) {
                enter(text);
                return EntryOutcome::Answered;
            }).takingEmpty());
    };
    for (const bool left : {true, false}) {
        const Side side = left ? Side::Left : Side::Right;
        entryField(1, side, "VOR", [this, left](const std::string& text) { enterVorFrequency(left, text); });
        entryField(2, side, "CRS", [this, left](const std::string& text) { enterVorCourse(left, text); });
        entryField(3, side, "ADF", [this, left](const std::string& text) { enterAdfFrequency(left, text); });
        // The slot is picked when the key is pressed and passed by reference, so the entry writes
        // into the member itself.
        entryField(6, side, "PRESELECT", [this, left](const std::string& text) {
            enterPreselect(left ? preselect_left_ : preselect_right_, text);
        });
    }
    // The ILS key exists on the left side only and tunes NAV 1.
    entryField(4, Side::Left, "ILS", [this](const std::string& text) { enterIls(text); });
}

PageNavRad::~PageNavRad() {
    // Puts back the locale name the constructor saved.
    std::setlocale(LC_NUMERIC, saved_numeric_locale_.c_str());
}

void PageNavRad::enter() {
    writeTitle("NAV RADIO", Align::Centre, Colour::White, TextSize::Large);
    const struct {
        unsigned line;
        Align align;
        const char* text;
    } labels[] = {{1, Align::Left, "VOR L"},    {1, Align::Right, "VOR R"},  {2, Align::Left, "CRS"},
                  {2, Align::Centre, "RADIAL"}, {2, Align::Right, "CRS"},    {3, Align::Left, "ADF L"},
                  {3, Align::Right, "ADF R"},   {4, Align::Left, "ILS-MLS"}, {6, Align::Centre, "PRESELECT"}};
    for (const auto& label : labels)
        writeLabel(label.line, label.align, label.text, label.align == Align::Left, Colour::White,
                   TextSize::Small);
    // The preselect slots start as dashes; update then rewrites them from preselect_left_ and
    // preselect_right_.
    writeLine(6, Align::Left, "------", Colour::White, TextSize::Large);
    writeLine(6, Align::Right, "------", Colour::White, TextSize::Large);
}

void PageNavRad::update(bool) {
    updateVorLine(true);
    updateVorLine(false);
    const FMCRadios& radios = *FMSPageBase::radios();
    // ADF frequencies have three or four digits.
    screen().clearRow(6);
    // One decimal, zero-padded to at least five characters: 350 becomes "350.0", 50 becomes
    // "050.0" and 1045 becomes "1045.0".
    writeLine(3, Align::Left, format("%05.1f", static_cast<double>(radios.adf1_frequency_.get())),
              Colour::Cyan, TextSize::Large);
    writeLine(3, Align::Right, format("%05.1f", static_cast<double>(radios.adf2_frequency_.get())),
              Colour::Cyan, TextSize::Large);
    updateIlsLine();
    // A slot's text may be shorter than what stood there before (the dashes among them).
    screen().clearRow(12);
    // An empty slot shows dashes.
    writeLine(6, Align::Left, preselect_left_.empty() ? "------" : preselect_left_, Colour::White,
              TextSize::Large);
    writeLine(6, Align::Right, preselect_right_.empty() ? "------" : preselect_right_, Colour::White,
              TextSize::Large);
}

void PageNavRad::updateVorLine(bool left) {
    const FMCRadios& radios = *FMSPageBase::radios();
    const Align align = left ? Align::Left : Align::Right;
    // Only the left side has this case. When NAV 1's VOR frequency reads -1, the line shows ILS
    // with dashes for course and radial, and nothing else is drawn.
    if (left && radios.nav1VorFrequency() == -1) {
        writeLine(1, align, "---.--ILS  ", Colour::White, TextSize::Small);
        writeLine(2, align, "---", Colour::White, TextSize::Small, 0);
        writeLine(2, align, "---", Colour::White, TextSize::Small, 8);
        return;
    }
    // Held in 10 kHz units: 11230 prints as "112.30".
    const int frequency = (left ? radios.nav1_frequency_ : radios.nav2_frequency_).get(); // 10 kHz
    const TuningMode mode = left ? radios.nav1_mode_ : radios.nav2_mode_;
    writeLine(1, align, format("%5.2f", frequency / 100.0), Colour::Green, TextSize::Large);
    // The mode letter sits small at column 6 and the ident large from column 7, all on the same
    // line.
    writeLine(1, align, std::string(1, modeLetter(mode)), Colour::White, TextSize::Small, 6);
    const std::string ident = left ? radios.nav1ReceivedIdent() : radios.nav2ReceivedIdent();
    writeLine(1, align, padded(ident, left), Colour::Green, TextSize::Large, 7);

    const float course = (left ? radios.nav1_obs_ : radios.nav2_obs_).get();
    const bool courseManual = left ? radios.nav1_course_manual_ : radios.nav2_course_manual_;
    // The course column is blank unless tuning is manual. It shows a course only when one was
    // entered and lies in 0–360, and dashes otherwise.
    if (mode != TuningMode::Manual)
        writeLine(2, align, "   ", Colour::White, TextSize::Large, 0);
    else if (courseManual && isCourse(course))
        writeLine(2, align, format("%03d", static_cast<int>(course)), Colour::Green, TextSize::Large, 0);
    else
        writeLine(2, align, "---", Colour::White, TextSize::Large, 0);

    const int type = radios.nav_type_.at(left ? 0 : 1);
    const double bearing = (left ? radios.nav1_bearing_ : radios.nav2_bearing_).get();
    // The radial is the bearing turned round and floored into 0–360: 90 gives 270, 200 gives 20. A
    // non-finite bearing stays non-finite and fails the check below.
    const double radial = Corvane::Geometry::floorMod(bearing + 180.0, 360.0);
    // Shown only for a frequency in the VOR band and a station type above 0 that is not a lone
    // DME.
    const bool showsRadial = isValidVorFrequency(navFrequencyKhz(frequency)) && type > 0 &&
                             type != FMCRadios::kStandAloneDmeType && std::isfinite(radial);
    writeLine(2, align, showsRadial ? format("%03d", static_cast<int>(radial)) : "---", Colour::White,
              TextSize::Large, 8);
}

void PageNavRad::updateIlsLine() {
    const FMCRadios& radios = *FMSPageBase::radios();
    // -1 here means NAV 1 has no ILS frequency.
    const int ilsFrequency = radios.nav1IlsFrequency(); // 10 kHz
    const float course = radios.nav1_obs_.get();
    // NAV 1 on an ILS shows its frequency and course. Otherwise a stored ILS frequency is offered
    // with "<"; it is in kHz, so 110300 prints "110.30", and the ILS key takes it with an empty
    // scratchpad. With neither, only PARK shows.
    if (ilsFrequency != -1 && isCourse(course))
        writeLine(4, Align::Left, format(" %5.2f/%03d    ", ilsFrequency / 100.0, static_cast<int>(course)),
                  Colour::White, TextSize::Large);
    else if (radios.ils_frequency_ > 0 && radios.ils_course_ >= 0)
        writeLine(4, Align::Left,
                  format("<%5.2f/%03dPARK", radios.ils_frequency_ / 1000.0, radios.ils_course_),
                  Colour::White, TextSize::Small);
    else
        writeLine(4, Align::Left, " PARK            ", Colour::White, TextSize::Small);
}

int PageNavRad::findNavaidFrequency(const std::string& ident, bool ndb) const {
    // The search centres on the GPS position, not the IRS's.
    const Corvane::Navigation::LatLonPair& aircraft = irs()->gps_position_;
    float latitude = static_cast<float>(aircraft.lat_.degrees());
    float longitude = static_cast<float>(aircraft.lon_.degrees());
    // Given a position, the SDK returns the matching navaid nearest to it; the frequency argument
    // stays null so it does not narrow the search.
    const XPLMNavRef navaid = XPLMFindNavAid(nullptr, ident.c_str(), &latitude, &longitude, nullptr,
                                             ndb ? xplm_Nav_NDB : xplm_Nav_VOR);
    if (navaid == XPLM_NAV_NOT_FOUND)
        return 0;
    int frequency = 0;
    XPLMGetNavAidInfo(navaid, nullptr, nullptr, nullptr, nullptr, &frequency, nullptr, nullptr, nullptr,
                      nullptr);
    return frequency;
}

void PageNavRad::refuse() {
    // Used by every entry key for text it cannot read and for values the radios refuse.
    screen().postMessage("INVALID ENTRY");
}

void PageNavRad::enterVorFrequency(bool left, const std::string& text) {
    FMCRadios& radios = *FMSPageBase::radios();
    TuningMode& mode = left ? radios.nav1_mode_ : radios.nav2_mode_;
    const auto setFrequency = [&](int kHz) {
        return left ? radios.setNav1VorFrequency(kHz) : radios.setNav2VorFrequency(kHz);
    };
    // DELETE hands the receiver back to automatic tuning and drops any manual course.
    if (text == "DELETE") {
        mode = TuningMode::Auto;
        (left ? radios.nav1_course_manual_ : radios.nav2_course_manual_) = false;
        screen().setScratchpad("");
    } else if (const std::optional<double> megahertz = wholeMhz(text)) {
        // The mode becomes Manual before the setter is tried, so it stays Manual even when the
        // setter refuses.
        mode = TuningMode::Manual;
        setFrequency(kilohertz(*megahertz)) ? screen().setScratchpad("") : refuse();
    } else if (isIdent(text)) {
        // The VOR frequency comes in 10 kHz units; navFrequencyKhz gives the kHz the setter takes,
        // as kilohertz does for a number.
        const int frequency = findNavaidFrequency(text, false);
        // As with a number, the mode changes whether or not the station was found.
        mode = TuningMode::Manual;
        if (setFrequency(navFrequencyKhz(frequency)))
            screen().setScratchpad("");
        else
            screen().postMessage("NOT IN DATABASE");
    } else {
        refuse();
    }
}

void PageNavRad::enterVorCourse(bool left, const std::string& text) {
    FMCRadios& radios = *FMSPageBase::radios();
    // A receiver tuned automatically keeps its course: the key does nothing then.
    if ((left ? radios.nav1_mode_ : radios.nav2_mode_) != TuningMode::Manual)
        return;
    bool& courseManual = left ? radios.nav1_course_manual_ : radios.nav2_course_manual_;
    // Parsed before DELETE is tested, but DELETE is handled first below.
    const std::optional<int> course = wholeInteger(text);
    if (text == "DELETE") {
        courseManual = false;
        screen().setScratchpad("");
    } else if (course && (!left || radios.nav1VorFrequency() >= 0)) {
        // Set before the setter runs, so a refused course still leaves the flag set.
        courseManual = true;
        (left ? radios.setNav1Course(*course) : radios.setNav2Course(*course)) ? screen().setScratchpad("")
                                                                               : refuse();
    } else {
        refuse();
    }
}

void PageNavRad::enterAdfFrequency(bool left, const std::string& text) {
    FMCRadios& radios = *FMSPageBase::radios();
    const auto setFrequency = [&](int kHz) {
        return left ? radios.setAdf1Frequency(kHz) : radios.setAdf2Frequency(kHz);
    };
    // A number goes to the ADF directly as kHz, with no raster. An ident looks up an NDB, whose
    // frequency already comes in kHz.
    if (const std::optional<int> frequency = wholeInteger(text))
        setFrequency(*frequency) ? screen().setScratchpad("") : refuse();
    else if (isIdent(text))
        setFrequency(findNavaidFrequency(text, true)) ? screen().setScratchpad("")
                                                      : screen().postMessage("NOT IN DATABASE");
    else
        refuse();
}

void PageNavRad::enterPreselect(std::string& slot, const std::string& text) {
    // An empty scratchpad recalls the slot into it and leaves the slot unchanged.
    if (text.empty()) {
        screen().setScratchpad(slot);
        return;
    }
    // DEL empties the slot; it is no text to keep. The slot shows six characters.
    if (text != "DELETE" && text.size() > preselectWidth)
        return refuse();
    // Up to six characters are kept exactly as typed, with no check, e.g. "112.30" or "ABC".
    slot = text == "DELETE" ? std::string() : text;
    screen().setScratchpad("");
}

void PageNavRad::enterIls(const std::string& text) {
    FMCRadios& radios = *FMSPageBase::radios();
    // Filled only by readFrequencyAndCourse.
    int kHz = 0, course = 0;
    // An empty entry tunes the stored ILS frequency and course, the pair update offers with "<".
    // The course is set only if the frequency was taken.
    if (text.empty() && radios.ils_frequency_ > 0) {
        radios.nav1_mode_ = TuningMode::Manual;
        if (!(radios.setNav1IlsFrequency(radios.ils_frequency_) && radios.setNav1Course(radios.ils_course_)))
            refuse();
    } else if (readFrequencyAndCourse(text, kHz, course)) {
        radios.nav1_mode_ = TuningMode::Manual;
        radios.setNav1IlsFrequency(kHz) && radios.setNav1Course(course) ? screen().setScratchpad("")
                                                                        : refuse();
    } else if (const std::optional<double> megahertz = wholeMhz(text)) {
        radios.nav1_mode_ = TuningMode::Manual;
        // A frequency alone sets no course.
        radios.setNav1IlsFrequency(kilohertz(*megahertz)) ? screen().setScratchpad("") : refuse();
    } else if (const std::optional<int> courseOnly = slashCourse(text);
               courseOnly && radios.nav1IlsFrequency() != -1) {
        // A course alone needs NAV 1 already on an ILS, and leaves the tuning mode as it is.
        radios.setNav1Course(*courseOnly) ? screen().setScratchpad("") : refuse();
    } else {
        refuse();
    }
}

} // namespace VorlundQ8
