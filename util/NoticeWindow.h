// A centred window with a close box that shows one line of text (start-up errors).
#pragma once

#include "DataRef.h"
#include "simapi/Widgets.h"

#include <string>

namespace Sablek {

class NoticeWindow {
public:
    NoticeWindow(int width, int height, const std::string& text);
    ~NoticeWindow();
    NoticeWindow(const NoticeWindow&) = delete;
    NoticeWindow& operator=(const NoticeWindow&) = delete;

    XPWidgetID widget() const { return widget_; }
    const std::string& text() const { return text_; }
    int left() const { return left_; }
    int top() const { return top_; }
    int right() const { return right_; }
    int bottom() const { return bottom_; }

    // The close box destroys the widget; the window object stays until its owner deletes it.
    static int noticeWindowCallback(XPWidgetMessage message, XPWidgetID widget, intptr_t param1,
                                    intptr_t param2);

private:
    DataRef<int> window_width_;
    DataRef<int> window_height_;
    XPWidgetID widget_ = nullptr;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    std::string text_;
};

} // namespace Sablek
