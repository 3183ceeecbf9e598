// NdAnnunciationsLayer: the legends along the left and bottom edges: the map options, weather, traffic
// and excess data, the two bearing-pointer receivers and the source of the present position.
#pragma once

#include <string>

namespace VorlundQ8 {

class NdCanvas;
struct NdInputs;

class NdAnnunciationsLayer {
public:
    NdAnnunciationsLayer(NdCanvas& canvas, const NdInputs& inputs) : canvas_(canvas), inputs_(inputs) {}

    // `excessData`: the nearby symbols of this frame were more than the map draws.
    void draw(bool excessData);

private:
    // Where a bearing-pointer receiver's legend goes.
    struct ReceiverPlace {
        const char* vorName;
        const char* adfName;
        int x, distanceX;
    };
    void drawLeftReceiver();
    void drawRightReceiver();
    void drawReceiver(int pointerSwitch, const ReceiverPlace& place, const std::string& vorStation,
                      const std::string& dmeDistance, const std::string& adfStation);
    void drawPositionSource();

    NdCanvas& canvas_;
    const NdInputs& inputs_;
};

} // namespace VorlundQ8
