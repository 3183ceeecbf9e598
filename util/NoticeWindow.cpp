/*
 * Builds a widget window centred on the simulator window and raised 250 pixels. It stores this
 * object in the widget so the close-box callback can find it. Whichever runs first, the callback
 * or the destructor, destroys the widget, and the other then does nothing.
 */
#include "NoticeWindow.h"

namespace Sablek {

NoticeWindow::NoticeWindow(int width, int height, const std::string& text)
    : window_width_("sim/graphics/view/window_width"), window_height_("sim/graphics/view/window_height"),
      text_(text) {
    const int screenWidth = window_width_.get();
    const int screenHeight = window_height_.get();
    // Example: width 400 on a 1920-wide screen gives left 760 and right 1160. Top takes the larger
    // value because it adds height.
    left_ = (screenWidth - width) / 2;
    right_ = (screenWidth + width) / 2;
    top_ = (screenHeight + height) / 2 + 250;
    bottom_ = (screenHeight - height) / 2 + 250;
    widget_ =
        XPCreateWidget(left_, top_, right_, bottom_, 1, text_.c_str(), 1, nullptr, xpWidgetClass_MainWindow);
    XPSetWidgetProperty(widget_, xpProperty_MainWindowHasCloseBoxes, 1);
    XPSetWidgetProperty(widget_, xpProperty_Object, reinterpret_cast<intptr_t>(this));
    XPAddWidgetCallback(widget_, &NoticeWindow::noticeWindowCallback);
}

NoticeWindow::~NoticeWindow() {
    if (widget_ != nullptr) {
        // Clearing the stored pointer first means a later callback for this widget finds null and
        // returns 0.
        XPSetWidgetProperty(widget_, xpProperty_Object, 0);
        XPDestroyWidget(widget_, 1);
        widget_ = nullptr;
    }
}

int NoticeWindow::noticeWindowCallback(XPWidgetMessage message, XPWidgetID widget, intptr_t, intptr_t) {
    if (message != xpMessage_CloseButtonPushed)
        return 0;
    auto* window = reinterpret_cast<NoticeWindow*>(XPGetWidgetProperty(widget, xpProperty_Object, nullptr));
    if (window == nullptr || window->widget_ != widget)
        return 0;
    XPDestroyWidget(widget, 1);
    // Forget the widget so that the destructor does not destroy it a second time.
    window->widget_ = nullptr;
    return 1;
}

} // namespace Sablek
