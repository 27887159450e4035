#pragma once

#include "app/win32/GdiPlus.h"

#include "wizard/Art.h"

/// The drawing's shapes as GDI+ objects, in the drawing's own canvas coordinates.
namespace keplo::win32::shapes {

/// Fills and outlines one shape (every kind but Text) on `g`.
void PaintShape(Gdiplus::Graphics& g, const wizard::art::Shape& shape);

/// The colour of the tables as a GDI+ colour.
Gdiplus::Color ToColor(wizard::Argb argb);

}  // namespace keplo::win32::shapes
