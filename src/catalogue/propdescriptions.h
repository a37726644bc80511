#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace mapedit {

// One line of a property description file: name|label|type|default|description, where a field
// may be enclosed in double quotes so that a "|" inside it does not separate.
struct PropDescription {
    QString Name;
    QString Label;
    QString Type;
    QString Default;
    QString Description;
};

struct PropDescriptions {
    bool Found = false;  // the file was there and could be read
    QList<PropDescription> Lines;
    // One per line skipped for having fewer than five fields, naming the file and the line.
    QStringList Warnings;
};

// Reads a description file (Windows-1252). Blank lines are skipped silently; a line of fewer
// than five fields is skipped with a warning (also given to qWarning).
PropDescriptions ReadPropDescriptions(const QString& path);

// The warning for line `line` (1-based) of `path`.
QString ShortDescriptionWarning(const QString& path, int line);

}  // namespace mapedit
