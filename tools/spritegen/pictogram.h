#pragma once
// One-colour symbols drawn in a local frame about -1..1 (y down), shared by signs, icons and the logo.
// Openings such as windows are holes, so the background shows through them.

#include "shape.h"

namespace spritegen {

// Places a local-frame symbol: scaled by `size` and centred on `centre`.
Shape Place(Shape symbol, vec2 centre, float size, float angle = 0);

Shape CarSide();  // facing right, wheels on y = 0.6
Shape CarRear();  // seen from behind
Shape CarTop();   // seen from above, front up
Shape Bus();      // side view, facing right
Shape Walker();   // person walking to the right
Shape Worker();   // person shovelling a heap (road works)
Shape Bicycle();
Shape MobilePhone();
Shape Cigarette();  // with rising smoke
Shape BulbHorn();   // rubber bulb, tube and flared bell facing right
Shape FuelPump();
Shape Exclamation();
Shape UTurnArrow(float halfWidth);  // up on the right, over the top, down on the left
Shape SteeringWheel();              // simple three-spoke wheel

}  // namespace spritegen
