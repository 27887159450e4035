#pragma once

// GDI+ as the front-end includes it: after the lean Windows headers it needs the COM declarations too.
#include "platform/win/WinApi.h"

#include <objidl.h>

#include <gdiplus.h>
