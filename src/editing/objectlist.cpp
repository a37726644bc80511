/*
 * Keeps the object list's table in step with the object files of the open map, or of a search
 * across all maps. Each file read becomes a Row in rows_, and its index there is the row's lasting
 * id: rows are never erased until the next SetRows, only marked dead. order_ holds the living ids
 * in sort order, shown_ the ids that pass the filter, and shownRow_ maps an id back to its place
 * in shown_. byPath_ finds the id of a cleaned path. Every change rebuilds shown_ and shownRow_
 * from order_, inside the matching model signals, so views keep their persistent indexes.
 */
#include "editing/objectlist.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "catalogue/classcatalogue.h"
#include "catalogue/objectclasskind.h"
#include "document/groupcommand.h"
#include "document/modmapedit.h"
#include "document/objectcommands.h"
#include "document/objectfile.h"
#include "toolkit/prompter.h"

namespace mapedit {

namespace {

// classes_ is indexed by the kind's underlying value.
size_t KindIndex(ObjectKind kind) {
    return static_cast<size_t>(kind);
}

// Paths are only compared after cleanPath, so two spellings of one file (with "./" or doubled
// separators) find the same row in byPath_.
QString Clean(const QString& path) {
    return QDir::cleanPath(path);
}

}  // namespace

ObjectListModel::ObjectListModel(ModMapEdit& state, QObject* parent)
    : QAbstractTableModel(parent), state_(state) {
    ReadCatalogue();
    connect(&state_.Document, &MapDocument::objectFileChanged, this,
            &ObjectListModel::ObjectFileChanged);
    // A reload of the catalogue can change every title and problem, so all rows, dead ones too,
    // are described again; dataChanged is only sent when rows are shown, since index(rowCount() -
    // 1, ...) would be invalid on an empty table.
    connect(&CatalogueOf(state_), &ClassCatalogue::Loaded, this, [this] {
        ReadCatalogue();
        for (Row& row : rows_) Describe(row);
        if (!shown_.empty()) {
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        }
    });
}

void ObjectListModel::ReadCatalogue() {
    const ClassCatalogue& catalogue = CatalogueOf(state_);
    for (ObjectKind kind : kObjectKinds) {
        QHash<QString, QString>& classes = classes_[KindIndex(kind)];
        classes.clear();
        const ClassKind classKind = ClassKindOf(kind);
        for (const ClassRef& ref : catalogue.List(classKind)) {
            QString key = GetClassSetting(ref, QStringLiteral("Key"), QString()).trimmed();
            if (key.isEmpty()) {
                // A class file without a key is known by its file name, as the browser shows it.
                const QString name = QFileInfo(GetClassSourceFile(ref)).fileName();
                const int prefix = static_cast<int>(qstrlen(KindInfo(classKind).filePrefix));
                // Drops the kind's file prefix and the last four characters of the file name: with
                // a prefix of 2 characters and a name of 10, mid(2, 4) keeps characters 2 to 5.
                key = name.mid(prefix, name.size() - prefix - 4);
            }
            const QString lower = key.toLower();
            // Keys are stored in lower case for lookups that ignore case; when two classes share a
            // key, the first one listed keeps its title.
            if (!classes.contains(lower)) {
                classes.insert(lower, GetClassSetting(ref, QStringLiteral("Title"), QString()));
            }
        }
    }
}

void ObjectListModel::Describe(Row& row) const {
    const PlacedObject& object = row.entry.object;
    row.title.clear();
    // An unreadable file gets no title and is never looked up in the catalogue.
    if (!row.entry.error.isEmpty()) {
        row.problem =
            QStringLiteral("Die Objektdatei kann nicht gelesen werden: ") + row.entry.error;
        return;
    }
    const QHash<QString, QString>& classes = classes_[KindIndex(object.kind)];
    const auto found = classes.constFind(object.className.trimmed().toLower());
    if (found == classes.constEnd()) {
        row.problem =
            QStringLiteral("Die Klasse \"%1\" fehlt im Klassenkatalog.").arg(object.className);
    } else {
        row.title = *found;
        row.problem.clear();
    }
}

void ObjectListModel::ShowOpenMap() {
    allMaps_ = false;
    allMapsClass_.clear();
    QList<ObjectEntry> entries;
    if (state_.IsMapOpen()) {
        entries = scanner_.ScanMapFolder(state_.MapFolderFor(state_.MapName), state_.MapName);
    }
    SetRows(std::move(entries));
}

void ObjectListModel::ShowAllMaps(const QString& classKey) {
    allMaps_ = true;
    allMapsClass_ = classKey;
    ObjectFilter search;
    search.classKey = classKey;
    SetRows(SearchMaps(scanner_, state_.MapDir, search));
}

void ObjectListModel::SetRows(QList<ObjectEntry> entries) {
    beginResetModel();
    rows_.clear();
    byPath_.clear();
    rows_.reserve(static_cast<size_t>(entries.size()));
    for (ObjectEntry& entry : entries) {
        Row row;
        // The path is cleaned before it goes into byPath_, matching the cleaned paths that
        // ObjectFileChanged and RowOf look up.
        entry.object.path = Clean(entry.object.path);
        row.entry = std::move(entry);
        Describe(row);
        row.matches = filter_.Accepts(row.entry, row.title);
        byPath_.insert(row.entry.object.path, static_cast<int>(rows_.size()));
        rows_.push_back(std::move(row));
    }
    // The ids start in listing order; std::sort is enough here because Less breaks every tie by
    // id, so the order is fully determined.
    order_.resize(rows_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
    if (sortColumn_ >= 0) {
        std::sort(order_.begin(), order_.end(), [this](int a, int b) { return Less(a, b); });
    }
    shown_.clear();
    for (int i : order_) {
        if (rows_[i].matches) shown_.push_back(i);
    }
    // shownRow_ is sized to every row, so a row that is not shown reads -1.
    shownRow_.assign(rows_.size(), -1);
    for (size_t r = 0; r < shown_.size(); ++r) shownRow_[shown_[r]] = static_cast<int>(r);
    endResetModel();
}

void ObjectListModel::SetKindFilter(std::optional<ObjectKind> kind) {
    if (filter_.kind == kind) return;
    filter_.kind = kind;
    Refilter();
}

void ObjectListModel::SetClassFilter(const QString& classKey) {
    if (filter_.classKey == classKey) return;
    filter_.classKey = classKey;
    Refilter();
}

void ObjectListModel::SetTextFilter(const QString& text) {
    if (filter_.text == text) return;
    filter_.text = text;
    Refilter();
}

void ObjectListModel::Refilter() {
    // A dead row never matches, whatever the filter says.
    for (Row& row : rows_) row.matches = row.alive && filter_.Accepts(row.entry, row.title);
    Relayout();
}

void ObjectListModel::Relayout() {
    emit layoutAboutToBeChanged();
    // Persistent indexes are first turned into row ids, because their row numbers refer to shown_
    // as it was before the rebuild below.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> ids;
    ids.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex& index : before) {
        ids.push_back(index.isValid() ? shown_[static_cast<size_t>(index.row())] : -1);
    }
    shown_.clear();
    for (int i : order_) {
        if (rows_[i].matches) shown_.push_back(i);
    }
    shownRow_.assign(rows_.size(), -1);
    for (size_t r = 0; r < shown_.size(); ++r) shownRow_[shown_[r]] = static_cast<int>(r);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int id = ids[static_cast<size_t>(i)];
        // A row that is still shown keeps its column at its new row number; a row filtered out or
        // dead gets an invalid index, which drops it from the view's selection.
        after.append(id >= 0 && shownRow_[id] >= 0 ? index(shownRow_[id], before[i].column())
                                                   : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

bool ObjectListModel::Less(int a, int b) const {
    const Row& ra = rows_[a];
    const Row& rb = rows_[b];
    const PlacedObject& oa = ra.entry.object;
    const PlacedObject& ob = rb.entry.object;
    int c = 0;
    switch (sortColumn_) {
        case -2:  // the map's column
            c = ra.entry.map.compare(rb.entry.map, Qt::CaseInsensitive);
            break;
        case ColKind:
            c = static_cast<int>(oa.kind) - static_cast<int>(ob.kind);
            break;
        case ColId:
            c = oa.id.compare(ob.id, Qt::CaseInsensitive);
            break;
        case ColClass:
            c = oa.className.compare(ob.className, Qt::CaseInsensitive);
            break;
        case ColTitle:
            c = ra.title.compare(rb.title, Qt::CaseInsensitive);
            break;
        case ColX:
            // Gives -1, 0 or 1: -1 when smaller, otherwise the bool of the greater test.
            c = oa.x < ob.x ? -1 : oa.x > ob.x;
            break;
        case ColY:
            c = oa.y < ob.y ? -1 : oa.y > ob.y;
            break;
        case ColLevel:
            c = oa.l < ob.l ? -1 : oa.l > ob.l;
            break;
        default:
            break;
    }
    // Descending only flips the result of the column's comparison.
    if (c != 0) return sortOrder_ == Qt::AscendingOrder ? c < 0 : c > 0;
    // Equal rows keep listing order in both directions, so Less is a strict order and the binary
    // searches in ObjectFileChanged find a single place.
    return a < b;  // as listed: every row has one place
}

void ObjectListModel::sort(int column, Qt::SortOrder order) {
    const int dataColumn = DataColumn(column);
    // A negative data column is the map column in a search across maps (view column 0 gives -2).
    // Otherwise it is no column and gives -1, listing order. In a search, view column 3 is data
    // column 2, ColClass.
    sortColumn_ = dataColumn < 0 ? (allMaps_ && column == 0 ? -2 : -1) : dataColumn;
    sortOrder_ = order;
    order_.clear();
    // order_ is rebuilt from the living rows only, so dead rows leave it here.
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].alive) order_.push_back(static_cast<int>(i));
    }
    if (sortColumn_ != -1) {
        std::stable_sort(order_.begin(), order_.end(),
                         [this](int a, int b) { return Less(a, b); });
    }
    Relayout();
}

void ObjectListModel::ObjectFileChanged(ObjectKind kind, const QString& changedPath) {
    const QString path = Clean(changedPath);
    const auto known = byPath_.constFind(path);
    const int id = known != byPath_.constEnd() ? *known : -1;
    // A file the list does not know is only taken up while a map is open, since a new file is
    // taken to belong to the open map.
    if (id < 0 && !state_.IsMapOpen()) return;
    const QString map = id >= 0 ? rows_[id].entry.map : state_.MapName;
    std::optional<ObjectEntry> entry = scanner_.ScanFile(kind, path, map);
    if (id < 0) {
        // A file that is unknown and cannot be found is of no concern to the list.
        if (!entry) return;
        // A search across maps lists only its class.
        if (allMaps_ && entry->error.isEmpty() &&
            entry->object.className.compare(allMapsClass_, Qt::CaseInsensitive) != 0) {
            return;
        }
    }
    const int oldRow = id >= 0 ? shownRow_[id] : -1;
    int changed = id;
    if (id >= 0) {
        // A known id is always in order_: a row leaves byPath_ the moment it dies, and order_ is
        // rebuilt only from living rows.
        order_.erase(std::find(order_.begin(), order_.end(), id));
        Row& row = rows_[id];
        if (entry) {
            row.entry = std::move(*entry);
            Describe(row);
        } else {
            row.alive = false;
            // The dead row keeps its id, but its path no longer leads to it, so a file created
            // later at that path becomes a new row.
            byPath_.remove(path);
        }
        row.matches = row.alive && filter_.Accepts(row.entry, row.title);
    } else {
        Row row;
        row.entry = std::move(*entry);
        Describe(row);
        row.matches = filter_.Accepts(row.entry, row.title);
        changed = static_cast<int>(rows_.size());
        byPath_.insert(path, changed);
        rows_.push_back(std::move(row));
        // The new id gets its shownRow_ slot here, so take() below can fill it.
        shownRow_.push_back(-1);
    }
    if (rows_[changed].alive) {
        // In listing order, ids stay ascending in order_, so upper_bound places the new id last
        // among smaller ones. Sorted, lower_bound uses Less, which holds no ties.
        const auto at = sortColumn_ == -1
                            ? std::upper_bound(order_.begin(), order_.end(), changed)
                            : std::lower_bound(order_.begin(), order_.end(), changed,
                                               [this](int a, int b) { return Less(a, b); });
        order_.insert(at, changed);
    }
    std::vector<int> shown;
    shown.reserve(shown_.size() + 1);
    int newRow = -1;
    for (int i : order_) {
        if (!rows_[i].matches) continue;
        if (i == changed) newRow = static_cast<int>(shown.size());
        shown.push_back(i);
    }
    // take() swaps in the new shown rows and must run between the begin and end signals below, so
    // the view sees the old layout before and the new one after.
    auto take = [this, &shown] {
        shown_ = std::move(shown);
        std::fill(shownRow_.begin(), shownRow_.end(), -1);
        for (size_t r = 0; r < shown_.size(); ++r) shownRow_[shown_[r]] = static_cast<int>(r);
    };
    if (oldRow >= 0 && newRow < 0) {
        beginRemoveRows(QModelIndex(), oldRow, oldRow);
        take();
        endRemoveRows();
    } else if (oldRow < 0 && newRow >= 0) {
        beginInsertRows(QModelIndex(), newRow, newRow);
        take();
        endInsertRows();
    } else if (oldRow >= 0 && oldRow != newRow) {
        beginMoveRows(QModelIndex(), oldRow, oldRow, QModelIndex(),
                      newRow > oldRow ? newRow + 1 : newRow);
        take();
        endMoveRows();
    } else {
        take();
        if (newRow >= 0) emit dataChanged(index(newRow, 0), index(newRow, columnCount() - 1));
    }
}

const ObjectEntry& ObjectListModel::EntryAt(int row) const {
    // row must be a shown row; it is not checked against the size of shown_.
    return rows_[shown_[static_cast<size_t>(row)]].entry;
}

int ObjectListModel::RowOf(const QString& path) const {
    const auto found = byPath_.constFind(Clean(path));
    // -1 both for an unknown path and for a row the filter hides.
    return found == byPath_.constEnd() ? -1 : shownRow_[*found];
}

QString ObjectListModel::ProblemAt(int row) const {
    return rows_[shown_[static_cast<size_t>(row)]].problem;
}

int ObjectListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int ObjectListModel::columnCount(const QModelIndex& parent) const {
    // A search across maps adds the map's column in front of the data columns.
    return parent.isValid() ? 0 : ColumnCount + (allMaps_ ? 1 : 0);
}

QVariant ObjectListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& row = rows_[shown_[static_cast<size_t>(index.row())]];
    const PlacedObject& object = row.entry.object;
    const bool unreadable = !row.entry.error.isEmpty();
    // In a search, view column 0 becomes data column -1, the map's name.
    const int column = DataColumn(index.column());
    switch (role) {
        case Qt::DisplayRole:
            switch (column) {
                case -1:
                    return row.entry.map;
                case ColKind:
                    return KindWord(object.kind);
                case ColId:
                    // An unreadable file has no id to show, so the row shows its file name and
                    // leaves the coordinates empty.
                    return unreadable ? QFileInfo(object.path).fileName() : object.id;
                case ColClass:
                    return object.className;
                case ColTitle:
                    return row.title;
                case ColX:
                    return unreadable ? QVariant() : QVariant(object.x);
                case ColY:
                    return unreadable ? QVariant() : QVariant(object.y);
                case ColLevel:
                    return unreadable ? QVariant() : QVariant(object.l);
                default:
                    return {};
            }
        case Qt::ToolTipRole:
            return row.problem.isEmpty() ? QVariant() : QVariant(row.problem);
        case Qt::ForegroundRole:
            return row.problem.isEmpty() ? QVariant() : QVariant(QColor(Qt::darkRed));
        case Qt::DecorationRole:
            // The red mark appears only in the view's first column, whichever data column that is.
            if (index.column() == 0 && !row.problem.isEmpty()) return QColor(Qt::red);
            return {};
        case PathRole:
            return object.path;
        case KindRole:
            return static_cast<int>(object.kind);
        case MapRole:
            return row.entry.map;
        case ProblemRole:
            return row.problem;
        default:
            return {};
    }
}

QVariant ObjectListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // In the order of the Column enum, so names[ColX] is "X".
    static const char* const names[] = {"Art", "ID", "Klasse", "Klassentitel", "X", "Y", "Ebene"};
    const int column = DataColumn(section);
    if (column == -1) return QStringLiteral("Karte");
    if (column < 0 || column >= ColumnCount) return {};
    return QString::fromUtf8(names[column]);
}

int DeleteObjects(ModMapEdit& state, Prompter& prompter, const QList<PlacedObject>& objects) {
    if (objects.isEmpty()) return 0;
    const QString question =
        objects.size() == 1
            ? QStringLiteral("Sind Sie sicher?")
            : QStringLiteral("%1 Objekte löschen. Sind Sie sicher?").arg(objects.size());
    if (prompter.message(question, MsgStyle::YesNo | MsgStyle::Question,
                         QStringLiteral("Löschen")) != MsgAnswer::Yes) {
        return 0;
    }
    for (const PlacedObject& object : objects) {
        // Checked for every object before anything changes: one object whose file the open map
        // does not hold as that kind stops the whole deletion.
        if (state.Objects.KindOfFile(object.path) != object.kind) {
            prompter.message(
                QStringLiteral("Das Objekt \"%1\" gehört nicht zur offenen Karte; es wurde "
                               "nichts gelöscht.")
                    .arg(object.id),
                MsgStyle::OkOnly | MsgStyle::Exclamation, QStringLiteral("Löschen"));
            return 0;
        }
    }
    // Sized once and never resized, so each command's pointer to its slot stays valid.
    std::vector<QString> failures(static_cast<size_t>(objects.size()));
    QUndoCommand* command = nullptr;
    if (objects.size() == 1) {
        const PlacedObject& object = objects.front();
        command =
            new ObjectFileCommand(state.Document, prompter, ObjectFileCommand::Change::Delete,
                                  object, ObjectFile::BackupName(object.path), {}, &failures[0]);
    } else {
        // With LeaveOut, a single deletion that fails is left out of the group rather than
        // stopping the others.
        command = new GroupCommand(ObjectsDeleteText(static_cast<int>(objects.size())),
                                   GroupCommand::OnFailure::LeaveOut);
        for (qsizetype i = 0; i < objects.size(); ++i) {
            const PlacedObject& object = objects[i];
            new ObjectFileCommand(state.Document, prompter, ObjectFileCommand::Change::Delete,
                                  object, ObjectFile::BackupName(object.path), {},
                                  &failures[static_cast<size_t>(i)], command);
        }
    }
    // The slots are read right after Push, so what they hold is what the commands reported while
    // being pushed.
    state.Document.Push(command);
    QStringList failed;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const QString& failure = failures[static_cast<size_t>(i)];
        if (!failure.isEmpty()) failed.append(objects[i].id + QStringLiteral(": ") + failure);
    }
    if (!failed.isEmpty()) {
        prompter.message(QStringLiteral("Das Objekt konnte nicht gelöscht werden: ") +
                             failed.join(QStringLiteral("\r\n")),
                         MsgStyle::OkOnly | MsgStyle::Critical, QStringLiteral("Löschen"));
    }
    // Objects whose command reported a failure are not counted.
    return static_cast<int>(objects.size() - failed.size());
}

}  // namespace mapedit
