// Ruling characters as strokes for printing: the weight of each of the
// four arms, and the rectangles that draw them inside one character cell.
#pragma once
#include <optional>
#include <vector>

namespace common {

enum class Weight { kNone, kLight, kHeavy, kDouble };

struct RulingShape {
  Weight up = Weight::kNone, right = Weight::kNone, down = Weight::kNone, left = Weight::kNone;
};

// The shape of a double-byte character drawn as strokes: the eleven
// characters of each of the five line types (type 2's row-06 codes as
// type 1 with its heavy strokes doubled) and the other solid box characters
// of row 09. Nothing for any other character.
std::optional<RulingShape> RulingShapeOf(unsigned char first, unsigned char second);

struct Rect {
  double x, y, w, h;
};

// Stroke thicknesses: a light and a heavy line, and the two lines of a
// double one with the distance of their centres.
struct StrokeWidths {
  double light, heavy, doubleLine, doubleGap;
};
StrokeWidths StrokeWidthsFor(double cellHeight);

// Filled rectangles drawing the shape in the box (x, y, w, h) of a
// two-column character: arms run from the box's centre to the middle of its
// edges, so that the arms of neighbouring cells meet edge to edge.
std::vector<Rect> RulingRects(const RulingShape& shape, double x, double y, double w, double h,
                              const StrokeWidths& widths);

}  // namespace common
