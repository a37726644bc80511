/*
 * Shows the map checks' findings for the open map in a tool window and applies fixes to them. The
 * constructor builds the filter, tree and fix buttons, connects the document's change notices and
 * runs Refresh once. Each notice goes through Schedule, which merges a burst of notices into a
 * single RunChecks on the next event-loop turn. RunChecks reuses the collected objects unless an
 * object edit or a resize marked them stale, stores findings_ and calls Fill. Fill rebuilds the
 * tree, giving each row its finding index and check name, and UpdateButtons and ApplyFix read
 * those roles back from the selection.
 */
#include "app/ui/frmmapcheck.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalogue/checklookups.h"
#include "catalogue/classcatalogue.h"
#include "document/map.h"
#include "document/mapdocument.h"
#include "document/modmapedit.h"
#include "toolkit/prompter.h"

namespace mapedit {

namespace {

// The row's finding: its index in the findings, -1 for a check's row.
constexpr int kFindingRole = Qt::UserRole;
// Holds the check name on both kinds of row, so a check's row and its findings' rows share it.
constexpr int kCheckRole = Qt::UserRole + 1;

QIcon SeverityIcon(CheckSeverity severity) {
    const QStyle::StandardPixmap pixmap =
        severity == CheckSeverity::Error     ? QStyle::SP_MessageBoxCritical
        : severity == CheckSeverity::Warning ? QStyle::SP_MessageBoxWarning
                                             : QStyle::SP_MessageBoxInformation;
    return QApplication::style()->standardIcon(pixmap);
}

// Gives each fix button its object name. ObjectToBackup falls through to the last return, and so
// would any other value.
const char* FixName(CheckFix fix) {
    switch (fix) {
        case CheckFix::AssignDefault:
            return "cmdFixAssignDefault";
        case CheckFix::AddSector:
            return "cmdFixAddSector";
        case CheckFix::RemoveSector:
            return "cmdFixRemoveSector";
        case CheckFix::AddFacingWall:
            return "cmdFixAddFacingWall";
        case CheckFix::ObjectToBackup:
            break;
    }
    return "cmdFixObjectToBackup";
}

}  // namespace

frmMapCheck::frmMapCheck(ModMapEdit& state, Prompter& prompter, Jump jump, QWidget* parent)
    : QWidget(parent, Qt::Tool),
      state_(state),
      prompter_(prompter),
      jump_(std::move(jump)),
      cmbSeverity_(new QComboBox(this)),
      trvFindings_(new QTreeWidget(this)),
      lblSummary_(new QLabel(this)) {
    setObjectName(QStringLiteral("frmMapCheck"));
    setWindowTitle(QStringLiteral("Karte prüfen"));
    cmbSeverity_->setObjectName(QStringLiteral("cmbSeverity"));
    cmbSeverity_->addItem(QStringLiteral("Alle"));
    // Fill maps a combo index i above 0 to severity value i-1, so this order (all, error, warning,
    // hint) must match the enum's values.
    for (CheckSeverity s : {CheckSeverity::Error, CheckSeverity::Warning, CheckSeverity::Hint}) {
        cmbSeverity_->addItem(SeverityIcon(s), SeverityText(s));
    }
    trvFindings_->setObjectName(QStringLiteral("trvFindings"));
    trvFindings_->setColumnCount(2);
    trvFindings_->setHeaderLabels({QStringLiteral("Befund"), QStringLiteral("Feld")});
    trvFindings_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    trvFindings_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    trvFindings_->header()->setStretchLastSection(false);
    lblSummary_->setObjectName(QStringLiteral("lblSummary"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Schweregrad:"), this));
    top->addWidget(cmbSeverity_);
    top->addStretch();
    top->addWidget(lblSummary_);
    auto* buttons = new QHBoxLayout;
    for (CheckFix fix : {CheckFix::AssignDefault, CheckFix::AddSector, CheckFix::RemoveSector,
                         CheckFix::AddFacingWall, CheckFix::ObjectToBackup}) {
        auto* button = new QPushButton(CheckFixText(fix), this);
        button->setObjectName(QLatin1String(FixName(fix)));
        // All fix buttons start disabled; UpdateButtons enables them by selection.
        button->setEnabled(false);
        // fix is captured by value, so each button applies its own fix.
        connect(button, &QPushButton::clicked, this, [this, fix] { ApplyFix(fix); });
        fixButtons_[fix] = button;
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(trvFindings_);
    layout->addLayout(buttons);
    resize(720, 420);

    // A filter change only refills the tree from findings_; it does not run the checks again.
    connect(cmbSeverity_, &QComboBox::currentIndexChanged, this, [this] { Fill(); });
    connect(trvFindings_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { trvFindings_DoubleClick(item); });
    connect(trvFindings_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    Connect();
    Refresh();
}

void frmMapCheck::Connect() {
    MapDocument& document = state_.Document;
    // Square, wall, sector and property edits rerun the checks on the kept objects; object edits
    // also collect the objects again.
    connect(&document, &MapDocument::squaresChanged, this, [this] { Schedule(false); });
    connect(&document, &MapDocument::wallsChanged, this, [this] { Schedule(false); });
    connect(&document, &MapDocument::sectorsChanged, this, [this] { Schedule(false); });
    connect(&document, &MapDocument::mapPropertiesChanged, this, [this] { Schedule(false); });
    connect(&document, &MapDocument::objectsChanged, this, [this] { Schedule(true); });
    // Every square and object may have moved.
    connect(&document, &MapDocument::mapResized, this, [this] { Schedule(true); });
}

void frmMapCheck::Schedule(bool objects) {
    // The flag only accumulates. A structure notice that follows an object notice still leads to
    // collecting the objects again.
    objectsStale_ = objectsStale_ || objects;
    if (pending_) return;
    pending_ = true;
    // A zero timer fires once control returns to the event loop, so several notices from one edit
    // give one run. If a Refresh runs in between, it clears pending_, and the queued lambda then
    // does nothing.
    QTimer::singleShot(0, this, [this] {
        if (pending_) RunChecks();
    });
}

void frmMapCheck::Refresh() {
    objectsStale_ = true;
    // The lookups are rebuilt from the catalogue and <shared>/Images/Textures. An empty shared
    // path gives an empty texture folder.
    lookups_ = MakeCheckLookups(&CatalogueOf(state_),
                                state_.SharedPath.isEmpty()
                                    ? QString()
                                    : state_.SharedPath + QStringLiteral("/Images/Textures"));
    RunChecks();
}

void frmMapCheck::RunChecks() {
    pending_ = false;
    const Map* map = state_.Document.map();
    // With no map the list is emptied, and the objects are marked stale so the next map collects
    // its own.
    if (!map) {
        objects_.clear();
        findings_.clear();
        objectsStale_ = true;
        Fill();
        return;
    }
    if (objectsStale_) {
        objects_ = CollectCheckObjects(state_.Objects);
        objectsStale_ = false;
    }
    findings_ = CheckMap(*map, objects_, lookups_);
    Fill();
}

void frmMapCheck::Fill() {
    // The checks whose rows the user closed stay closed.
    QSet<QString> collapsed;
    // Collapsed rows are remembered by check name, because clear() deletes the items.
    for (int i = 0; i < trvFindings_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = trvFindings_->topLevelItem(i);
        if (!item->isExpanded()) collapsed.insert(item->data(0, kCheckRole).toString());
    }
    trvFindings_->clear();
    const int filter = cmbSeverity_->currentIndex();  // 0 all, then error, warning, hint
    int counts[3] = {0, 0, 0};
    std::map<QString, QTreeWidgetItem*> groups;
    for (size_t i = 0; i < findings_.size(); ++i) {
        const CheckFinding& f = findings_[i];
        // The counts cover every severity before the filter is applied. For example, with 2
        // errors, 1 hint and the filter on errors, the tree shows 2 rows but the summary reads "2
        // Fehler, 0 Warnungen, 1 Hinweise".
        ++counts[int(f.severity)];
        if (filter > 0 && int(f.severity) != filter - 1) continue;
        // A new check name gets a null entry; its first finding creates the row and sets the row's
        // icon from that finding's severity.
        QTreeWidgetItem*& group = groups[f.check];
        if (!group) {
            group = new QTreeWidgetItem(trvFindings_);
            group->setIcon(0, SeverityIcon(f.severity));
            // -1 marks a check's row for FindingOf and ApplyFix.
            group->setData(0, kFindingRole, -1);
            group->setData(0, kCheckRole, f.check);
        }
        auto* item = new QTreeWidgetItem(group);
        item->setText(0, f.message);
        if (f.HasSquare()) {
            item->setText(1, QStringLiteral("%1,%2,%3").arg(f.at.x).arg(f.at.y).arg(f.at.l));
        }
        item->setIcon(0, SeverityIcon(f.severity));
        // An index into findings_, valid until the next RunChecks replaces the findings.
        item->setData(0, kFindingRole, int(i));
        item->setData(0, kCheckRole, f.check);
    }
    // The findings come in the checks' order, so the check rows do too.
    for (auto& [check, group] : groups) {
        // Set after all children exist, so the count is of the rows shown under the filter; a
        // check with 3 shown findings reads "name (3)".
        group->setText(0, QStringLiteral("%1 (%2)").arg(check).arg(group->childCount()));
        // A check that was not collapsed before, including a new one, opens expanded.
        group->setExpanded(!collapsed.contains(check));
    }
    lblSummary_->setText(state_.Document.map()
                             ? QStringLiteral("%1 Fehler, %2 Warnungen, %3 Hinweise")
                                   .arg(counts[0])
                                   .arg(counts[1])
                                   .arg(counts[2])
                             : QStringLiteral("Keine Karte geöffnet."));
    UpdateButtons();
}

const CheckFinding* frmMapCheck::FindingOf(const QTreeWidgetItem* item) const {
    if (!item) return nullptr;
    const int index = item->data(0, kFindingRole).toInt();
    // A check's row (-1) and an index beyond findings_ both give nullptr.
    if (index < 0 || size_t(index) >= findings_.size()) return nullptr;
    return &findings_[size_t(index)];
}

void frmMapCheck::UpdateButtons() {
    // The fixes of the checks that have a row selected (a check's own row or a finding's).
    QSet<QString> checks;
    // Check rows and finding rows both count, each by its check name.
    for (const QTreeWidgetItem* item : trvFindings_->selectedItems()) {
        checks.insert(item->data(0, kCheckRole).toString());
    }
    for (auto& [fix, button] : fixButtons_) {
        bool offered = false;
        for (const QString& check : checks) {
            // A button is enabled when any selected check offers its fix, and only while a map is
            // open.
            for (CheckFix f : FixesForCheck(check)) offered = offered || f == fix;
        }
        button->setEnabled(offered && state_.Document.map() != nullptr);
    }
}

void frmMapCheck::ApplyFix(CheckFix fix) {
    // A check's row stands for all its findings (of the severity shown), a finding's row for
    // itself.
    std::vector<CheckFinding> chosen;
    QSet<int> taken;
    // The taken set ensures that a finding selected both directly and through its check's row is
    // fixed only once.
    auto take = [&](const QTreeWidgetItem* item) {
        const int index = item->data(0, kFindingRole).toInt();
        if (index < 0 || taken.contains(index)) return;
        taken.insert(index);
        chosen.push_back(findings_[size_t(index)]);
    };
    for (const QTreeWidgetItem* item : trvFindings_->selectedItems()) {
        if (item->data(0, kFindingRole).toInt() < 0) {
            // A check's row holds only the findings shown under the current filter, so findings of
            // other severities are left alone.
            for (int i = 0; i < item->childCount(); ++i) take(item->child(i));
        } else {
            take(item);
        }
    }
    std::vector<QString> failures;
    std::unique_ptr<QUndoCommand> command =
        MakeCheckFix(state_.Document, prompter_, fix, chosen, &failures);
    // Without a command, nothing is pushed and no failures are shown.
    if (!command) return;
    // release hands ownership of the command to Push.
    state_.Document.Push(command.release());
    QStringList failed;
    for (size_t i = 0; i < failures.size(); ++i) {
        // Empty entries in failures are skipped; only the non-empty texts are listed.
        if (!failures[i].isEmpty()) failed << failures[i];
    }
    if (!failed.isEmpty()) {
        prompter_.message(QStringLiteral("Nicht in die Sicherung verschoben:\r\n") +
                              failed.join(QStringLiteral("\r\n")),
                          MsgStyle::OkOnly | MsgStyle::Exclamation, windowTitle());
    }
}

void frmMapCheck::trvFindings_DoubleClick(QTreeWidgetItem* item) {
    const CheckFinding* f = FindingOf(item);
    // Check rows, findings without a square, and a missing jump callback all do nothing.
    if (!f || !f->HasSquare() || !jump_) return;
    const Map* map = state_.Document.map();
    // A square that the current map does not contain, for example after a resize shrank it, is not
    // jumped to.
    if (!map || !map->Contains(f->at.x, f->at.y, f->at.l)) return;
    jump_(f->at.x, f->at.y, f->at.l);
}

}  // namespace mapedit
