// Everything of the simulator's plugin interface in one include.
#pragma once
#include "simapi/DataAccess.h"
#include "simapi/Display.h"
#include "simapi/Graphics.h"
#include "simapi/Navigation.h"
#include "simapi/Plugins.h"
#include "simapi/Processing.h"
#include "simapi/Utilities.h"
#include "simapi/Widgets.h"
