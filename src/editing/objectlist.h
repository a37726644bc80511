#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "document/objectscan.h"

namespace mapedit {

class Prompter;
struct ModMapEdit;

// The object list's table: every placed object of the open map, or the objects a search found
// on all maps of the game, with the columns Art, ID, Klasse, Klassentitel (from the catalogue),
// X, Y, Ebene, and in the search across maps the map's name first. Sorted by any column and
// filtered by kind, class and a search text (part of id, class or title, without regard to
// case). A file that cannot be read or a class the catalogue lacks is marked (a red mark on the
// first column and red text) with the reason as the row's tooltip.
//
// It follows the document's notices on its own: each changed object file is read again alone
// (its row added, updated or dropped), so an edit never reads the whole map. Rows keep their
// identity through every change, so the view keeps its selection and current row.
class ObjectListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColKind, ColId, ColClass, ColTitle, ColX, ColY, ColLevel, ColumnCount };
    // The object's file, kind (int) and map, for the window's actions.
    static constexpr int PathRole = Qt::UserRole;
    static constexpr int KindRole = Qt::UserRole + 1;
    static constexpr int MapRole = Qt::UserRole + 2;
    static constexpr int ProblemRole = Qt::UserRole + 3;

    explicit ObjectListModel(ModMapEdit& state, QObject* parent = nullptr);

    // The objects of the open map, read afresh (through the scanner's cache); none while no map
    // is open.
    void ShowOpenMap();
    // The objects of classKey on every map of the maps folder; the map's name is the first
    // column.
    void ShowAllMaps(const QString& classKey);
    bool AllMaps() const { return allMaps_; }
    const QString& AllMapsClass() const { return allMapsClass_; }

    // What the rows shown must match. The kind and the text apply at once.
    void SetKindFilter(std::optional<ObjectKind> kind);
    void SetClassFilter(const QString& classKey);
    void SetTextFilter(const QString& text);
    const ObjectFilter& Filter() const { return filter_; }

    // The entry behind a shown row.
    const ObjectEntry& EntryAt(int row) const;
    // The row that shows path; -1 when none does.
    int RowOf(const QString& path) const;
    // A problem of the row's object: why its file cannot be read or that its class is missing.
    QString ProblemAt(int row) const;

    ObjectFileScanner& Scanner() { return scanner_; }

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // One object file changed (the document's notice): its row follows.
    void ObjectFileChanged(ObjectKind kind, const QString& path);

private:
    struct Row {
        ObjectEntry entry;
        QString title;    // the class's title, "" when it has none
        QString problem;  // "" when all is well
        bool alive = true;
        bool matches = true;  // passes the filter
    };
    // Title and problem of a row from the catalogue.
    void Describe(Row& row) const;
    void ReadCatalogue();
    void SetRows(QList<ObjectEntry> entries);
    bool Less(int a, int b) const;
    // The shown rows afresh from order_ and the rows' matches, keeping the view's selection.
    void Relayout();
    void Refilter();
    int DataColumn(int column) const { return allMaps_ ? column - 1 : column; }

    ModMapEdit& state_;
    ObjectFileScanner scanner_;
    bool allMaps_ = false;
    QString allMapsClass_;
    ObjectFilter filter_;
    std::vector<Row> rows_;       // every row ever listed since the last reload
    std::vector<int> order_;      // living rows in sort order
    std::vector<int> shown_;      // the rows shown, in sort order
    std::vector<int> shownRow_;   // row of rows_[i] in shown_, -1 when not shown
    QHash<QString, int> byPath_;  // path to its row in rows_
    int sortColumn_ = -1;         // -1: as listed
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    // The catalogue's classes of each kind: lower-case key to title.
    std::array<QHash<QString, QString>, 4> classes_;
};

// Deletes the objects as one step of the history, after one question naming their count (a
// single object gets the object menu's "Sind Sie sicher?"). Every file must be one of the open
// map's objects. Returns the number deleted; failures are told through prompter.
int DeleteObjects(ModMapEdit& state, Prompter& prompter, const QList<PlacedObject>& objects);

}  // namespace mapedit
