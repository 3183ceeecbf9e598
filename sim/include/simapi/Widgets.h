// The few widget calls of the plugin's message window.
#pragma once
#include "simapi/Defs.h"

SIMAPI_BEGIN

typedef void* XPWidgetID;
typedef int XPWidgetPropertyID;
typedef int XPWidgetMessage;
typedef int XPWidgetClass;

// A main window can carry close boxes through xpProperty_MainWindowHasCloseBoxes.
enum {
    xpWidgetClass_MainWindow = 1,
};
enum {
    // Properties carry intptr_t values, so a pointer fits in xpProperty_Refcon or
    // xpProperty_Object.
    xpProperty_Refcon = 0,
    xpProperty_Object = 5,
    xpProperty_MainWindowHasCloseBoxes = 1100,
};
enum {
    xpMessage_CloseButtonPushed = 1200,
};

// Returns 1 when the widget handled the message.
typedef int (*XPWidgetFunc_t)(XPWidgetMessage message, XPWidgetID widget, intptr_t param1, intptr_t param2);

SIMAPI XPWidgetID XPCreateWidget(int left, int top, int right, int bottom, int visible,
                                 const char* descriptor, int isRoot, XPWidgetID container,
                                 XPWidgetClass widgetClass);
SIMAPI void XPDestroyWidget(XPWidgetID widget, int destroyChildren);
SIMAPI void XPSetWidgetProperty(XPWidgetID widget, XPWidgetPropertyID property, intptr_t value);
// exists receives whether the property was set on the widget.
SIMAPI intptr_t XPGetWidgetProperty(XPWidgetID widget, XPWidgetPropertyID property, int* exists);
SIMAPI void XPAddWidgetCallback(XPWidgetID widget, XPWidgetFunc_t callback);
SIMAPI void XPGetWidgetGeometry(XPWidgetID widget, int* left, int* top, int* right, int* bottom);
SIMAPI int XPGetWidgetDescriptor(XPWidgetID widget, char* outDescriptor, int maxLength);
SIMAPI int XPIsWidgetVisible(XPWidgetID widget);

SIMAPI_END
