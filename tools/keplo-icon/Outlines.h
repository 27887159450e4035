#pragma once

#include <vector>

#include "wizard/Art.h"

/// The shapes of a drawing as closed outlines (polygons), for filling with the non-zero rule.
namespace keplo::icon {

using Contour = std::vector<wizard::Point>;

/// The area a shape's brush fills (nothing for an open polyline).
std::vector<Contour> FillOutline(const wizard::art::Shape& shape);
/// The area a shape's pen covers: a band `pen.width` wide along its edge, with round joins (and round caps
/// when the pen asks for them). Every contour runs the same way round, so the non-zero rule unites them.
std::vector<Contour> PenOutline(const wizard::art::Shape& shape);

}  // namespace keplo::icon
