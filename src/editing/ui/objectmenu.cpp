#include "editing/ui/objectmenu.h"

#include "document/placedobjects.h"
#include "toolkit/tooltips.h"
#include "view/objectoverlay.h"
#include "view/ui/mapview.h"

namespace mapedit {

void RunObjectOverlay(MapView& view, const VisibleRange& range, PlacedObjects& objects) {
    ToolTips& tips = view.NewToolTips();
    SetObjectTipStyle(tips);
    const OverlayArea area{range.x0, range.x1, range.y0, range.y1, range.Level, range.Columns};
    DrawObjectOverlay(view.Board(), tips, view.WindowId(), area, view.ViewMode, objects);
    view.UpdateMapCnt(false, true, false, true, false);
    if (ToolTips* live = view.TT()) live->Activate();
}

}  // namespace mapedit
