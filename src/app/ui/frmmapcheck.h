#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "document/mapcheck.h"
#include "document/mapcheckfix.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mapedit {

class Prompter;
struct ModMapEdit;

// "Karte prüfen...": what the map checks find in the open map, grouped by check with the
// severity's icon and the count per check, filtered by severity. A double-click on a finding
// shows its square; the fix buttons repair the selected findings, or all of the selected
// check's. The window follows the document's notices and checks again after every edit; the
// placed objects' files are looked at again only after an object edit.
class frmMapCheck : public QWidget {
    Q_OBJECT
public:
    using Jump = std::function<void(qint32 x, qint32 y, qint32 l)>;
    frmMapCheck(ModMapEdit& state, Prompter& prompter, Jump jump, QWidget* parent = nullptr);

    // Checks the open map afresh, its object files too (a map was opened or closed).
    void Refresh();

    QTreeWidget& Findings() { return *trvFindings_; }
    QComboBox& SeverityFilter() { return *cmbSeverity_; }
    QLabel& Summary() { return *lblSummary_; }
    QPushButton& FixButton(CheckFix fix) { return *fixButtons_.at(fix); }
    // The findings behind the list (all severities).
    const std::vector<CheckFinding>& Results() const { return findings_; }

    // The finding a row of the list stands for; nullptr for a check's row.
    const CheckFinding* FindingOf(const QTreeWidgetItem* item) const;

private:
    void Connect();
    // A notice: the checks run again once the edit is done (a fix sends several).
    void Schedule(bool objects);
    void RunChecks();
    void Fill();
    void UpdateButtons();
    void ApplyFix(CheckFix fix);
    void trvFindings_DoubleClick(QTreeWidgetItem* item);

    ModMapEdit& state_;
    Prompter& prompter_;
    Jump jump_;
    QComboBox* cmbSeverity_;
    QTreeWidget* trvFindings_;
    QLabel* lblSummary_;
    std::map<CheckFix, QPushButton*> fixButtons_;
    MapCheckLookups lookups_;  // made again by Refresh (the catalogue may have changed)
    std::vector<CheckObject> objects_;
    std::vector<CheckFinding> findings_;
    bool pending_ = false;
    bool objectsStale_ = true;
};

}  // namespace mapedit
