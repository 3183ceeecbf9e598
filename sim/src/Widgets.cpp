// The widget calls of the message window. Destroying a widget that is gone is counted, so that
// tests can prove that nothing is destroyed twice.
#include "State.h"

#include <algorithm>
#include <cstring>

using namespace standin::detail;

namespace {
// Searches every widget ever created. Destroyed widgets stay in the list with live false, so a
// stale id maps to null, and because its memory is still held, a new widget cannot take that
// address.
Widget* live(XPWidgetID id) {
    for (auto& w : state().widgets)
        if (w.get() == id)
            return w->live ? w.get() : nullptr;
    return nullptr;
}

// Marks w dead and, when children is set, every live widget whose container is w, recursively to
// any depth; dead widgets are skipped, so none is marked twice.
void destroy(Widget* w, bool children) {
    w->live = false;
    if (!children)
        return;
    for (auto& other : state().widgets)
        if (other->live && other->container == w)
            destroy(other.get(), true);
}
} // namespace

extern "C" {

XPWidgetID XPCreateWidget(int left, int top, int right, int bottom, int visible, const char* descriptor,
                          int isRoot, XPWidgetID container, XPWidgetClass widgetClass) {
    STANDIN_CHECK_THREAD();
    auto w = std::make_unique<Widget>();
    w->left = left;
    w->top = top;
    w->right = right;
    w->bottom = bottom;
    w->visible = visible != 0;
    w->descriptor = descriptor ? descriptor : "";
    w->root = isRoot != 0;
    w->container = static_cast<Widget*>(container);
    w->widgetClass = widgetClass;
    state().widgets.push_back(std::move(w));
    // The id is the widget's address, which stays stable because the unique_ptr stays in
    // state().widgets.
    return state().widgets.back().get();
}

void XPDestroyWidget(XPWidgetID widget, int destroyChildren) {
    STANDIN_CHECK_THREAD();
    // An id that is not live, whether destroyed, null or never created, is counted and nothing
    // else changes.
    Widget* w = live(widget);
    if (!w) {
        ++state().doubleDestroys;
        return;
    }
    destroy(w, destroyChildren != 0);
}

void XPSetWidgetProperty(XPWidgetID widget, XPWidgetPropertyID property, intptr_t value) {
    STANDIN_CHECK_THREAD();
    if (Widget* w = live(widget))
        w->properties[property] = value;
}

intptr_t XPGetWidgetProperty(XPWidgetID widget, XPWidgetPropertyID property, int* exists) {
    STANDIN_CHECK_THREAD();
    Widget* w = live(widget);
    // With no widget the iterator is value-initialised and never used, because found tests w
    // first.
    auto it = w ? w->properties.find(property) : std::map<int, intptr_t>::iterator();
    bool found = w && it != w->properties.end();
    if (exists)
        *exists = found ? 1 : 0;
    return found ? it->second : 0;
}

void XPAddWidgetCallback(XPWidgetID widget, XPWidgetFunc_t callback) {
    STANDIN_CHECK_THREAD();
    if (Widget* w = live(widget); w && callback)
        w->callbacks.insert(w->callbacks.begin(), callback); // the newest callback sees messages first
}

void XPGetWidgetGeometry(XPWidgetID widget, int* left, int* top, int* right, int* bottom) {
    STANDIN_CHECK_THREAD();
    if (Widget* w = live(widget))
        copyRectangle(w->left, w->top, w->right, w->bottom, left, top, right, bottom);
}

int XPGetWidgetDescriptor(XPWidgetID widget, char* outDescriptor, int maxLength) {
    STANDIN_CHECK_THREAD();
    Widget* w = live(widget);
    if (!w)
        return 0;
    // At most maxLength - 1 characters are copied and then terminated, and the full length is
    // returned. For a 10-character descriptor and maxLength 4, three characters are copied and 10
    // is returned.
    if (outDescriptor && maxLength > 0) {
        std::strncpy(outDescriptor, w->descriptor.c_str(), static_cast<size_t>(maxLength));
        outDescriptor[maxLength - 1] = '\0';
    }
    return static_cast<int>(w->descriptor.size());
}

int XPIsWidgetVisible(XPWidgetID widget) {
    STANDIN_CHECK_THREAD();
    Widget* w = live(widget);
    return w && w->visible ? 1 : 0;
}

} // extern "C"

namespace standin {

std::vector<WidgetInfo> liveWidgets() {
    // Widgets not yet destroyed, in creation order.
    std::vector<WidgetInfo> result;
    for (auto& w : state().widgets)
        if (w->live)
            result.push_back(WidgetInfo{w.get(), w->left, w->top, w->right, w->bottom, w->visible,
                                        w->descriptor, w->widgetClass});
    return result;
}

bool pressCloseBox(void* widget) {
    Widget* w = live(widget);
    if (!w)
        return false;
    // A copy, so a callback may add callbacks or destroy the widget mid-loop. Callbacks run newest
    // first, and the first to return nonzero handles the press and stops the rest.
    std::vector<XPWidgetFunc_t> callbacks = w->callbacks;
    for (XPWidgetFunc_t cb : callbacks)
        if (cb(xpMessage_CloseButtonPushed, widget, reinterpret_cast<intptr_t>(widget), 0))
            return true;
    return false;
}

int doubleDestroyCount() {
    return state().doubleDestroys;
}

} // namespace standin
