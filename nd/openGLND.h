// openGLND: the navigation display. It draws the aircraft, the routes, nearby navigation data, radio
// bearings and annunciations into a 500 x 450 texture (origin bottom left, y up, rotations in degrees
// counter-clockwise) that the overlay gauge shows on the 3D panel and in a pop-up. Apart from its
// three lists of nearby navaids, waypoints and airports, which it copies from the database and
// refreshes as the aircraft moves, it reads what it shows once as each frame begins (NdInputs, from
// its NdSource, the FMS) and draws every layer of the frame from that reading.
//
// Each EFIS mode is a picture of its own (NdAppVorMode, NdMapMode, NdPlanMode); the APP, VOR and MAP
// pictures take the expanded or the centred form from an NdGeometry. They draw texts and symbols on
// the canvas (NdCanvas, which holds the fonts) and the shared layers through NdLayers: the compass
// (NdCompassLayer), the readouts and boxes (NdReadoutsLayer), the legends (NdAnnunciationsLayer), the
// routes with their labels (NdRouteLayer) and the nearby symbols (NdNearbyLayer, over this class's
// lists). This class keeps the frame (openGLND.cpp): the power rule, the reading of the frame, the
// nearby lists, the map projection, and the trend and altitude range arcs that set it
// (openGLNDMapArcs.cpp).
#pragma once

#include "nav/Airport.h"
#include "nav/Navaid.h"
#include "nav/Waypoint.h"
#include "nd/MapProjection.h"
#include "nd/NdAnnunciationsLayer.h"
#include "nd/NdAppVorMode.h"
#include "nd/NdCanvas.h"
#include "nd/NdColours.h"
#include "nd/NdCompassLayer.h"
#include "nd/NdDrawScopes.h"
#include "nd/NdGeometry.h"
#include "nd/NdInputs.h"
#include "nd/NdLabelPlacer.h"
#include "nd/NdLayers.h"
#include "nd/NdMapMode.h"
#include "nd/NdNearbyLayer.h"
#include "nd/NdPlanMode.h"
#include "nd/NdReadoutsLayer.h"
#include "nd/NdRouteLayer.h"
#include "nd/NdSource.h"
#include "util/DataRef.h"
#include "util/FrameStepGuard.h"
#include "util/graphics/OverlayGauge.h"

#include <string>
#include <vector>

namespace Sablek {
class FontCache;
} // namespace Sablek

namespace VorlundQ8 {

template <class GaugeBase> class openGLND : public GaugeBase, private NdLayers {
public:
    // `source` (the FMS) outlives the display. A dataref that cannot be set up, or a font that
    // cannot be read, leaves as its exception. The pop-up starts hidden.
    openGLND(NdSource* source, Sablek::FontCache* fonts);
    ~openGLND() override;

    // Refreshes the nearby lists whose layer is on; the display is redrawn on every frame.
    bool update() override;
    // Nothing (a transparent texture) without power, else the picture of the EFIS mode.
    void draw(int left, int top, int right, int bottom) override;
    // The display takes neither clicks nor keys.
    void mouseDown(int, int) override {}
    void keyPress(char, XPLMKeyFlags, char) override {}
    bool transparentBackground() override { return true; }

    // "powerM" and the avionics switch both on.
    bool isPowered() const;

    // ---- display modes: the mode pictures over the layers below
    void drawAppVorExpanded(int, int, bool approach) {
        NdAppVorMode(canvas_, inputs_, *this).draw(NdGeometry::expanded(), approach);
    }
    void drawAppVorCentered(int, int, bool approach) {
        NdAppVorMode(canvas_, inputs_, *this).draw(NdGeometry::centredForm(), approach);
    }
    void drawMapExpanded(int, int) { NdMapMode(canvas_, inputs_, *this).draw(NdGeometry::expanded()); }
    void drawMapCentered(int, int) { NdMapMode(canvas_, inputs_, *this).draw(NdGeometry::centredForm()); }
    void drawPlan(int, int) { NdPlanMode(canvas_, inputs_, *this, projection_).draw(); }
    // The projection of the MAP modes for this frame: about the IRS's selected position, the EFIS
    // range spanning 320 pixels centred or 314 expanded.
    void configureMapProjection(bool centred) override;

    // ---- the layers the mode pictures draw (NdLayers); texts and symbols are the canvas's (NdCanvas)
    NdCompassLayer& compass() override { return compass_; }
    NdReadoutsLayer& readouts() override { return readouts_; }
    NdRouteLayer& route() override { return route_; }
    void drawAnnunciations() override { annunciations_.draw(excess_data_); }
    void drawTrendVector(bool centred) override;
    void drawAltitudeRangeArc(bool centred) override;
    // Nearby stations, airports and waypoints (at most 100, setting excess_data_ beyond), the position
    // symbols and the tuned stations with their course lines; then the texts that go with them.
    void drawMapSymbols(bool centred, float rotation) override {
        excess_data_ = nearby_.excessData();
        nearby_.drawSymbols(centred ? ndCentredAircraftY : ndExpandedAircraftY, rotation);
    }
    void drawMapSymbolLabels(bool centred, float rotation) override {
        nearby_.drawLabels(centred ? ndCentredAircraftY : ndExpandedAircraftY, rotation);
    }

    MapProjection projection_;
    Sablek::DataRef<float> power_;
    Sablek::DataRef<int> avionics_on_;
    NdCanvas canvas_;
    // Where the frame's labels stand, so that none covers another.
    NdLabelPlacer labels_;
    NdCompassLayer compass_;
    NdReadoutsLayer readouts_;
    NdAnnunciationsLayer annunciations_;
    NdRouteLayer route_;
    std::vector<Corvane::Navigation::Waypoint> nearby_waypoints_;
    double nearby_waypoints_range_ = 0;
    Corvane::Navigation::LatLonPair nearby_waypoints_origin_;
    std::vector<Corvane::Navigation::Airport> nearby_airports_;
    double nearby_airports_range_ = 0;
    Corvane::Navigation::LatLonPair nearby_airports_origin_;
    std::vector<Corvane::Navigation::Navaid> nearby_navaids_;
    double nearby_navaids_range_ = 0;
    Corvane::Navigation::LatLonPair nearby_navaids_origin_;
    bool excess_data_ = false;
    NdNearbyLayer nearby_;

protected:
    // The frame of every picture: nothing without power; else the graphics state and line width of the
    // display, the picture, and OpenGL given back as found. An error is logged once and drawn no further.
    template <class Picture> void drawPowered(Picture&& picture) {
        guard_.run("navigation display", [&] {
            if (!isPowered())
                return;
            inputs_ = source_.readNdInputs();
            labels_.clear();
            this->setGraphicsState(0, 1, 0, 0, 1, 0, 0);
            NdDrawState state;
            picture();
        });
    }

private:
    void refreshNearbyLists();
    void drawMode(int left, int top);

    NdSource& source_;
    Sablek::FrameStepGuard guard_;
    // What this frame draws, read as it begins.
    NdInputs inputs_;
};

extern template class openGLND<Sablek::OverlayGauge>;

// Whether a nearby list drawn for `listRangeNm` about `listOrigin` must be looked up again for the
// range `rangeNm` at `position`: a new range, or a move of more than a tenth of the range.
bool nearbyListStale(double rangeNm, double listRangeNm, const Corvane::Navigation::LatLonPair& listOrigin,
                     const Corvane::Navigation::LatLonPair& position);

} // namespace VorlundQ8
