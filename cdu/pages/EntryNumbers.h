// Moved to the one library of entry formats; this header goes once its last page includes that.
#pragma once

#include "cdu/pages/EntryFormats.h"
