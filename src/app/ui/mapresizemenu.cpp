// "Kartengröße ändern...": the dialog, the question before squares with something on them go,
// and the window following the map's new size.
#include "app/ui/frmmapeditmain.h"
#include "app/ui/frmmapresize.h"
#include "document/mapresizecommand.h"
#include "document/modmapedit.h"
#include "editing/ui/frmpopupcontrol.h"
#include "toolkit/platform.h"
#include "toolkit/prompter.h"
#include "view/ui/mapview.h"

namespace mapedit {

void frmMapEditMain::mnuMapResize_Click() {
    const Map* map = state_.Document.map();
    if (!map) return;
    frmMapResize dialog(map->CountX(), map->CountY(), map->CountL(), this);
    // Cancelling the dialog leaves the map untouched.
    if (dialog.exec() != QDialog::Accepted) return;
    ResizeMap(dialog.CountX(), dialog.CountY(), dialog.CountL(), dialog.Anchor());
}

bool frmMapEditMain::ResizeMap(qint32 x, qint32 y, qint32 l, ResizeAnchor anchor) {
    Prompter& prompter = platform_.prompter;
    const QString title = QString::fromUtf8(kResizeTitle);
    QString error;
    // The plan checks the requested size and anchor against the open map; if it is refused, the
    // error it reports is shown and nothing changes.
    const std::optional<MapResizePlan> plan = PlanMapResize(state_, x, y, l, anchor, &error);
    if (!plan) {
        prompter.message(error, MsgStyle::OkOnly | MsgStyle::Exclamation, title);
        return false;
    }
    // A size equal to the current one returns false without any message.
    if (!plan->Changes()) return false;
    const QString loss = ResizeQuestion(*plan);
    // An empty question means no square that has something on it would go, so the resize runs
    // without asking; otherwise No is the default button, and any answer but Yes stops the resize.
    if (!loss.isEmpty() &&
        prompter.message(loss, MsgStyle::YesNo | MsgStyle::Question | MsgStyle::DefaultButton2,
                         title) != MsgAnswer::Yes) {
        return false;
    }
    // Only this step changes the document; a failure here is reported together with its error
    // text.
    if (!ResizeOpenMap(state_, prompter, *plan, &error)) {
        prompter.message(QStringLiteral("Die Kartengröße konnte nicht geändert werden: ") + error,
                         MsgStyle::OkOnly | MsgStyle::Critical, title);
        return false;
    }
    SetStatusText(QStringLiteral("Kartengröße geändert: %1 x %2 x %3.").arg(x).arg(y).arg(l));
    return true;
}

// Brings the window in line with the map's new size; it returns at once when no map is open.
void frmMapEditMain::MapResized() {
    const Map* map = state_.Document.map();
    if (!map) return;
    // Every square may have moved: the selection and a half-done range start afresh.
    selection_ = mapedit::Selection();
    // The popup control may not exist; when it does, its level range and panels follow the new
    // counts, and it shows the view's current level.
    if (popup_) {
        popup_->SetLevelRange(map->CountL());
        popup_->FitPanelsToMap(map->CountX(), map->CountY());
        popup_->ShowLevel(view_->Level);
    }
    ShowSelection();
    UpdateStatusLine();
}

}  // namespace mapedit
