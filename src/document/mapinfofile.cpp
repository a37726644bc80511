// The info file: "[General]" with the map-wide keys, then one "[SectorN]" section per sector.

#include "document/mapinfofile.h"

#include <QFileInfo>

#include "document/map.h"
#include "document/mapreader.h"
#include "toolkit/atomicfile.h"
#include "toolkit/conv.h"
#include "toolkit/regularfile.h"
#include "toolkit/textcodec.h"

namespace mapedit::InfoFile {

namespace {

// Flags are written as "1" or "0".
QString flagValue(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Both CR and LF count, so a lone carriage return is caught as well as a newline.
bool hasLineBreak(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

// The N of a "[SectorN]" header, 0 when the header is not one.
int sectorSectionNumber(const QString& inner) {
    // The prefix is matched case-insensitively, so "[sector3]" and "[SECTOR3]" name sector 3 as
    // well.
    if (!inner.startsWith(QLatin1String("sector"), Qt::CaseInsensitive)) return 0;
    const QString digits = inner.mid(6);
    // At most nine digits keep toInt within qint32 (999,999,999 at most). "Sector" alone,
    // "Sector-1" or "Sector1a" give 0. "Sector0" also gives 0, which the caller treats as no
    // sector header.
    if (digits.isEmpty() || digits.size() > 9) return 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') return 0;
    }
    return digits.toInt();
}

QString tooManySectors() {
    return QStringLiteral("mehr als %1 Sektoren.").arg(kMaxSectors);
}

}  // namespace

// Reports the first offending value: the key name for a map-wide text, or "Sektor i" for any of a
// sector's five texts. The map-wide texts are checked before the sectors, and sectors in ascending
// order.
std::optional<QString> LineBreakIn(const Map& map) {
    const std::pair<const char*, const QString*> texts[] = {
        {"Title", &map.Title},       {"Region", &map.Region},   {"RegionPoint", &map.RegionPoint},
        {"Ambience", &map.Ambience}, {"BGImage", &map.BGImage},
    };
    for (const auto& [key, value] : texts) {
        if (hasLineBreak(*value)) return QString::fromLatin1(key);
    }
    const Sectors& sectors = map.Sectors();
    for (int i = 1; i <= sectors.Count(); ++i) {
        const Sector& s = sectors.Item(i);
        for (const QString* v : {&s.Name, &s.Title, &s.Bottom, &s.Ceiling, &s.AudioEnv}) {
            if (hasLineBreak(*v)) return QStringLiteral("Sektor %1").arg(i);
        }
    }
    return std::nullopt;
}

// Sectors are numbered 1 to Count() in order, and Sectors= is set to that count, which is exactly
// the layout Check accepts on reading. An empty line follows [General] and every sector section.
QString Text(const Map& map) {
    const QString eol = QLatin1String(TextCodec::kLineEnd);
    QString out;
    const auto line = [&](const QString& text) {
        out += text;
        out += eol;
    };
    line(QStringLiteral("[General]"));
    line(QStringLiteral("CountX=") + QString::number(map.CountX()));
    line(QStringLiteral("CountY=") + QString::number(map.CountY()));
    line(QStringLiteral("CountL=") + QString::number(map.CountL()));
    line(QStringLiteral("Title=") + map.Title);
    line(QStringLiteral("Region=") + map.Region);
    line(QStringLiteral("RegionPoint=") + map.RegionPoint);
    line(QStringLiteral("Ambience=") + map.Ambience);
    line(QStringLiteral("AllowTravel=") + flagValue(map.AllowTravel));
    line(QStringLiteral("BGImage=") + map.BGImage);
    line(QStringLiteral("IsIndoor=") + flagValue(map.IsIndoor));
    line(QStringLiteral("CustomStartX=") + QString::number(map.CustomStartX));
    line(QStringLiteral("CustomStartY=") + QString::number(map.CustomStartY));
    line(QStringLiteral("CustomStartL=") + QString::number(map.CustomStartL));
    line(QStringLiteral("Version=") + kCurrentMapVersion);
    const Sectors& sectors = map.Sectors();
    line(QStringLiteral("Sectors=") + QString::number(sectors.Count()));
    line(QString());
    for (int i = 1; i <= sectors.Count(); ++i) {
        line(QStringLiteral("[Sector%1]").arg(i));
        line(SectorText(sectors.Item(i)));
        line(QString());
    }
    return out;
}

// Nothing is written when a value holds a line break. Otherwise AtomicFile::writeText does the
// writing, and its reason is prefixed with the path.
bool Save(const Map& map, const QString& path, QString* error) {
    const auto fail = [&](const QString& what) {
        if (error) *error = what;
        return false;
    };
    // A line break inside a value would split it into lines of its own and corrupt the file.
    if (const auto what = LineBreakIn(map)) {
        return fail(QStringLiteral("%1: %2 enthält einen Zeilenumbruch; nicht gespeichert.")
                        .arg(path, *what));
    }
    QString why;
    if (!AtomicFile::writeText(path, Text(map), &why)) {
        return fail(QStringLiteral("%1: %2").arg(path, why));
    }
    return true;
}

// Only the map-wide values are copied. The counts and the sector count stay unset, so Load can
// tell whether the file supplied them.
Content ContentOf(const Map& map) {
    Content c;
    c.title = map.Title;
    c.region = map.Region;
    c.regionPoint = map.RegionPoint;
    c.ambience = map.Ambience;
    c.bgImage = map.BGImage;
    c.allowTravel = map.AllowTravel;
    c.isIndoor = map.IsIndoor;
    c.customStartX = map.CustomStartX;
    c.customStartY = map.CustomStartY;
    c.customStartL = map.CustomStartL;
    return c;
}

// Returns a reason to refuse the file, or nullopt to go on. Section headers are matched on the
// trimmed line, and their inner text is trimmed too, so "[ General ]" works. Headers of unknown
// sections switch to In::Other, whose keys are skipped.
std::optional<QString> Parser::Line(const QString& raw) {
    const QString trimmed = raw.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    if (trimmed.size() > 1 && trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
        const QString inner = trimmed.mid(1, trimmed.size() - 2).trimmed();
        if (inner.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
            in_ = In::General;
        } else if (const int n = sectorSectionNumber(inner); n > 0) {
            // A repeated sector number is refused before the kMaxSectors limit is checked, so a
            // duplicate is reported as such even above the limit.
            if (content_.sections.count(n))
                return QStringLiteral("Abschnitt [Sector%1] doppelt.").arg(n);
            if (n > kMaxSectors) return tooManySectors();
            in_ = In::Sector;
            sector_ = &content_.sections[n];
        } else {
            in_ = In::Other;
        }
        return std::nullopt;
    }
    // The key is cut from the raw line and then trimmed. The value keeps its spaces exactly as
    // written. Lines without '=' are ignored.
    const qsizetype eq = raw.indexOf(u'=');
    if (eq < 0 || in_ == In::Other) return std::nullopt;
    const QString key = raw.left(eq).trimmed();
    const QString value = raw.mid(eq + 1);
    if (in_ == In::Sector) {
        // Keys that SectorProperty does not know are passed over. Only a known key with a value it
        // cannot take refuses the file.
        if (SectorProperty(*sector_, key) && !SetSectorProperty(*sector_, key, value)) {
            return QStringLiteral("ungültiger Wert für %1: \"%2\".").arg(key, value);
        }
        return std::nullopt;
    }
    return General(key, value);
}

// Keys are compared in lower case. At most one of the four pointers is set for a given key.
std::optional<QString> Parser::General(const QString& key, const QString& value) {
    Content& g = content_;
    const QString k = key.toLower();
    std::optional<qint32>* number = k == u"countx"    ? &g.countX
                                    : k == u"county"  ? &g.countY
                                    : k == u"countl"  ? &g.countL
                                    : k == u"sectors" ? &g.sectors
                                                      : nullptr;
    qint32* start = k == u"customstartx"   ? &g.customStartX
                    : k == u"customstarty" ? &g.customStartY
                    : k == u"customstartl" ? &g.customStartL
                                           : nullptr;
    bool* flag = k == u"allowtravel" ? &g.allowTravel : k == u"isindoor" ? &g.isIndoor : nullptr;
    QString* textValue = k == u"title"         ? &g.title
                         : k == u"region"      ? &g.region
                         : k == u"regionpoint" ? &g.regionPoint
                         : k == u"ambience"    ? &g.ambience
                         : k == u"bgimage"     ? &g.bgImage
                                               : nullptr;
    const auto badValue = [&] {
        return QStringLiteral("ungültiger Wert für %1: \"%2\".").arg(key, value);
    };
    // Both kinds go through Conv::toWholeInt32. The counts land in optionals, so Check can see
    // when one is missing, while the start coordinates are plain qint32.
    if (number || start) {
        const auto v = Conv::toWholeInt32(value);
        if (!v) return badValue();
        if (number)
            *number = *v;
        else
            *start = *v;
    } else if (flag) {
        const auto v = Conv::toFlag(value);
        if (!v) return badValue();
        *flag = *v;
    } else if (textValue) {
        *textValue = value;
    }
    // Version and unknown keys: nothing to keep.
    return std::nullopt;
}

// Runs after the last line. The counts must all be present and allowed as dimensions before the
// sectors are compared.
std::optional<QString> Check(const Content& g) {
    if (!g.countX || !g.countY || !g.countL) {
        return QStringLiteral("CountX, CountY oder CountL fehlt.");
    }
    if (!Map::DimensionsAllowed(*g.countX, *g.countY, *g.countL)) {
        return QStringLiteral("ungültige Kartengröße %1 x %2 x %3.")
            .arg(*g.countX)
            .arg(*g.countY)
            .arg(*g.countL);
    }
    // The count and the sections must agree: a mismatch means a damaged or hand-edited file,
    // and guessing which sectors were meant could silently drop or invent one.
    const qint32 declared = g.sectors.value_or(0);
    if (declared > kMaxSectors) return tooManySectors();
    // The section numbers are distinct and positive, so size equal to declared together with the
    // highest number equal to declared means the numbers are exactly 1 to declared. Example:
    // Sectors=3 with sections 1, 2 and 4 has size 3 but highest 4, so it is refused. A missing
    // Sectors= counts as 0 and passes only with no sections; a negative count never passes.
    const bool complete = declared >= 0 && static_cast<qint64>(g.sections.size()) == declared &&
                          (g.sections.empty() || g.sections.rbegin()->first == declared);
    if (!complete) {
        return QStringLiteral("Sectors=%1 passt nicht zu %2 Sektor-Abschnitten.")
            .arg(declared)
            .arg(g.sections.size());
    }
    return std::nullopt;
}

void Apply(Content&& g, const QString& name, Map& map) {
    // The sections are visited in ascending number, so sector N of the file is added Nth. Each
    // added entry is then overwritten with the whole parsed sector.
    Sectors loaded;
    for (auto& [n, s] : g.sections) loaded.Add(s.Name) = std::move(s);
    map.SetDimensions(*g.countX, *g.countY, *g.countL);
    map.Name = name;
    map.Title = g.title;
    map.Region = g.region;
    map.RegionPoint = g.regionPoint;
    map.Ambience = g.ambience;
    map.BGImage = g.bgImage;
    map.AllowTravel = g.allowTravel;
    map.IsIndoor = g.isIndoor;
    map.CustomStartX = g.customStartX;
    map.CustomStartY = g.customStartY;
    map.CustomStartL = g.customStartL;
    map.Sectors() = std::move(loaded);
}

// The parser starts from the map's current values, so a map-wide key absent from the file keeps
// its present value. The map itself is changed only by Apply, once every line is parsed and Check
// has passed.
bool Load(Map& map, const QString& path, QString* error) {
    const auto fail = [&](const QString& what) {
        if (error) *error = what;
        return false;
    };
    Parser parser(ContentOf(map));
    int lineNo = 0;
    std::optional<QString> refused;
    QString why;
    const bool read = RegularFile::forEachLine(
        path, kInfoFileCaps,
        [&](QByteArrayView line) {
            // The line number advances before parsing, so it names the line that was refused.
            // Returning false stops the reading at that line.
            ++lineNo;
            refused = parser.Line(TextCodec::decode(line.toByteArray()));
            return !refused;
        },
        &why);
    // A refused line is reported, with its number, ahead of any read failure.
    if (refused)
        return fail(QStringLiteral("%1, Zeile %2: %3").arg(path).arg(lineNo).arg(*refused));
    if (!read) return fail(QStringLiteral("%1: %2").arg(path, why));
    if (const auto wrong = Check(parser.Result())) {
        return fail(QStringLiteral("%1: %2").arg(path, *wrong));
    }
    // The map's Name is taken from the file name without its last suffix.
    Apply(std::move(parser.Result()), QFileInfo(path).completeBaseName(), map);
    return true;
}

}  // namespace mapedit::InfoFile
