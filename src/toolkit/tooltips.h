#pragma once

#include <QHash>
#include <QMargins>
#include <QString>
#include <array>
#include <vector>

namespace mapedit {

// The tooltip object of a window: a set of tools, each a rectangle of a window with a text, kept
// without any widget so the board can fill it in a redraw pass and ask for the tip under the
// pointer. Tools are found by (window, id) in constant time, since a pass adds up to ~20,000.
class ToolTips {
public:
    // Kinds of SetDelayTime, as the Windows tooltip control numbers them.
    enum DelayKind { DelayAutomatic = 0, DelayReshow = 1, DelayAutoPop = 2, DelayInitial = 3 };

    // Stored for the widget that shows the tips.
    int TipStyle() const { return tipStyle_; }
    void SetTipStyle(int style) { tipStyle_ = style; }
    int MaxTipWidth() const { return maxTipWidth_; }
    void SetMaxTipWidth(int width) { maxTipWidth_ = width; }
    QMargins Margins() const { return margins_; }
    void SetMargins(int left, int top, int right, int bottom);
    // Milliseconds for one kind; DelayAutomatic sets the others from one time (initial = ms,
    // auto-pop = 10 * ms, reshow = ms / 5). Other kinds are ignored.
    void SetDelayTime(int kind, int milliseconds);
    int DelayTime(int kind) const;

    // Adds a tool: the rectangle left <= x < right, top <= y < bottom of window. A tool added
    // again with the same window and id takes the new rectangle, text and flags.
    void AddTool(quintptr window, int left, int top, int right, int bottom, const QString& text,
                 int flags, int id);
    // The tool's text, or "" when there is no such tool.
    QString GetToolText(int id, quintptr window) const;
    // False when there is no such tool.
    bool SetToolText(int id, quintptr window, const QString& text);
    int ToolCount() const { return static_cast<int>(tools_.size()); }

    // Tips show only once activated (after the pass that fills the tools).
    void Activate(bool active = true) { active_ = active; }
    bool IsActive() const { return active_; }

    // The text of the tool under (x, y) of window, or "" when there is none or tips are not
    // active. Where tools overlap, the one added last wins, as it lies on top.
    QString ToolTextAt(quintptr window, int x, int y) const;

private:
    struct Tool {
        quintptr window;
        int left, top, right, bottom;
        QString text;
        int flags;
        int id;
    };
    using ToolKey = std::pair<quintptr, int>;

    int tipStyle_ = 0;
    int maxTipWidth_ = -1;
    QMargins margins_;
    std::array<int, 4> delays_{100, 100, 5000, 500};
    bool active_ = false;
    std::vector<Tool> tools_;
    QHash<ToolKey, int> index_;
};

}  // namespace mapedit
