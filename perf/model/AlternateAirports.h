// The alternate airports of the ALTN page: the airports the pilot entered, the last entered first,
// then those within 200 NM of the present position with a runway of at least 2500 m, nearest
// first, without the destination and the inhibited ones. The first four get the time of day and
// the fuel burnt at their arrival after a diversion from the waypoint before the destination,
// flown at the cruise true airspeed with both engines at the cruise fuel flow.
#pragma once

namespace VorlundQ8 {

class FMSPageManager;

// Rebuilds the page manager's alternate list from its pilot-entered and inhibited idents. An error
// (a database or table look-up) is logged and leaves the list as it was.
void rebuildAlternateAirports(FMSPageManager& pages);

} // namespace VorlundQ8
