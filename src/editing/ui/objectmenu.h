#pragma once

namespace mapedit {

class MapView;
class PlacedObjects;
struct VisibleRange;

// The placed-object overlay of a redraw pass (installed as the board's object overlay): fresh
// tooltips in the object views' style, the ids of the mode's objects on their cells (none read
// outside the modes 1 to 4), a nested pass that paints the walls again, then the tips go live.
void RunObjectOverlay(MapView& view, const VisibleRange& range, PlacedObjects& objects);

}  // namespace mapedit
