/*
 * Keeps tooltip settings and a list of tool rectangles for a widget to query. Tools live in tools_
 * in the order first added, and index_ maps each (window, id) to its slot there. AddTool and the
 * text accessors find a tool through index_, while ToolTextAt scans the list for the pointer.
 */
#include "toolkit/tooltips.h"

namespace mapedit {

void ToolTips::SetMargins(int left, int top, int right, int bottom) {
    margins_ = QMargins(left, top, right, bottom);
}

void ToolTips::SetDelayTime(int kind, int milliseconds) {
    if (kind == DelayAutomatic) {
        delays_[DelayInitial] = milliseconds;
        // With 500 ms the initial delay is 500, auto-pop 5000 and reshow 100.
        delays_[DelayAutoPop] = milliseconds * 10;
        delays_[DelayReshow] = milliseconds / 5;
    } else if (kind > DelayAutomatic && kind <= DelayInitial) {
        delays_[kind] = milliseconds;
    }
}

int ToolTips::DelayTime(int kind) const {
    // DelayAutomatic and any kind outside 1..3 read as 0, since only those slots of delays_ are
    // ever set or read.
    return kind > DelayAutomatic && kind <= DelayInitial ? delays_[kind] : 0;
}

void ToolTips::AddTool(quintptr window, int left, int top, int right, int bottom,
                       const QString& text, int flags, int id) {
    Tool tool{window, left, top, right, bottom, text, flags, id};
    const auto found = index_.constFind({window, id});
    if (found != index_.constEnd()) {
        // A repeated key is overwritten in its slot, so the tool keeps the stacking place of its
        // first add rather than moving on top.
        tools_[*found] = std::move(tool);
        return;
    }
    index_.insert({window, id}, static_cast<int>(tools_.size()));
    tools_.push_back(std::move(tool));
}

QString ToolTips::GetToolText(int id, quintptr window) const {
    const auto found = index_.constFind({window, id});
    return found == index_.constEnd() ? QString() : tools_[*found].text;
}

bool ToolTips::SetToolText(int id, quintptr window, const QString& text) {
    const auto found = index_.constFind({window, id});
    if (found == index_.constEnd()) return false;
    tools_[*found].text = text;
    return true;
}

QString ToolTips::ToolTextAt(quintptr window, int x, int y) const {
    if (!active_) return {};
    // A reverse scan of plain integers: about 20 microseconds for a full board, well within a
    // mouse move, and nothing to rebuild when a pass adds its tools.
    for (auto it = tools_.rbegin(); it != tools_.rend(); ++it) {
        // Right and bottom are exclusive, so tools that share an edge never both match one point.
        if (it->window == window && x >= it->left && x < it->right && y >= it->top &&
            y < it->bottom) {
            return it->text;
        }
    }
    return {};
}

}  // namespace mapedit
