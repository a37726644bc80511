#pragma once

// The info file of the current format: "[General]" with the map-wide keys, then one
// "[SectorN]" section per sector (see docs/formats.md).

#include <QString>
#include <map>
#include <optional>

#include "document/map.h"

namespace mapedit::InfoFile {

// Reads the info file at path into map: its dimensions, map-wide properties and sectors, and
// its name (the file's name without ".inf"). False, with the reason naming the file (and the
// line, where one is to blame) in *error, and the map exactly as it was, when the file cannot
// be read or is refused.
bool Load(Map& map, const QString& path, QString* error = nullptr);
// Writes the map's info file. False, with the reason in *error and the old file untouched,
// when a text holds a line break or the file cannot be written.
bool Save(const Map& map, const QString& path, QString* error = nullptr);

// ---- The steps of Load and Save, each on values in memory ----

// What an info file holds, kept apart from any map so a refused file changes nothing.
struct Content {
    std::optional<qint32> countX, countY, countL, sectors;
    QString title, region, regionPoint, ambience, bgImage;
    bool allowTravel = false, isIndoor = false;
    qint32 customStartX = 0, customStartY = 0, customStartL = 0;
    std::map<int, Sector> sections;  // by number: only those present take memory
};

// The map's present properties: what a file that lacks a key leaves as it was.
Content ContentOf(const Map& map);

// Takes the file's lines one at a time, as they are read, so a file of millions of short
// lines never sits in memory.
class Parser {
public:
    explicit Parser(Content start) : content_(std::move(start)) {}
    // Why the line makes the file unreadable ("Abschnitt [Sector2] doppelt."); nullopt to go
    // on.
    std::optional<QString> Line(const QString& raw);
    Content& Result() { return content_; }

private:
    enum class In { General, Sector, Other };
    std::optional<QString> General(const QString& key, const QString& value);

    Content content_;
    In in_ = In::General;  // key lines before any header are map-wide, as in 1.1 files
    Sector* sector_ = nullptr;
};

// Why the file as a whole is refused: a dimension missing or out of range, or sections that
// are not exactly [Sector1] to [SectorN] of "Sectors=N". nullopt when it is consistent.
std::optional<QString> Check(const Content& content);
// Gives map what a checked content holds, and the name.
void Apply(Content&& content, const QString& name, Map& map);

// The first text of the map that holds a line break, which would turn into lines of its own:
// the key of a map-wide text ("Title") or the sector ("Sektor 3"). nullopt when none does.
std::optional<QString> LineBreakIn(const Map& map);
// The file's text, CR LF after every line.
QString Text(const Map& map);

}  // namespace mapedit::InfoFile
