// The info file: "[General]" with the map-wide keys, then one "[SectorN]" section per sector.

#include <QFileInfo>
#include <map>

#include "document/map.h"
#include "document/mapreader.h"
#include "document/mapstorage.h"
#include "toolkit/atomicfile.h"
#include "toolkit/conv.h"
#include "toolkit/regularfile.h"
#include "toolkit/textcodec.h"

namespace mapedit {

namespace {

QString flagValue(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

bool hasLineBreak(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

// The map-wide part of an info file, read into a copy so a failed load changes nothing.
struct General {
    std::optional<qint32> countX, countY, countL, sectors;
    QString title, region, regionPoint, ambience, bgImage;
    bool allowTravel = false, isIndoor = false;
    qint32 customStartX = 0, customStartY = 0, customStartL = 0;
};

// The N of a "[SectorN]" header, 0 when the header is not one.
int sectorSectionNumber(const QString& inner) {
    if (!inner.startsWith(QLatin1String("sector"), Qt::CaseInsensitive)) return 0;
    const QString digits = inner.mid(6);
    if (digits.isEmpty() || digits.size() > 9) return 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') return 0;
    }
    return digits.toInt();
}

}  // namespace

bool Map::SaveInfo(const QString& path) const {
    // A line break inside a value would split it into lines of its own and corrupt the file.
    const auto refuse = [&](const QString& what) {
        lastError_ = QStringLiteral("%1: %2 enthält einen Zeilenumbruch; nicht gespeichert.")
                         .arg(path, what);
        return false;
    };
    const std::pair<const char*, const QString*> texts[] = {
        {"Title", &Title},       {"Region", &Region},   {"RegionPoint", &RegionPoint},
        {"Ambience", &Ambience}, {"BGImage", &BGImage},
    };
    for (const auto& [key, value] : texts) {
        if (hasLineBreak(*value)) return refuse(QString::fromLatin1(key));
    }
    for (int i = 1; i <= sectors_.Count(); ++i) {
        const Sector& s = sectors_.Item(i);
        for (const QString* v : {&s.Name, &s.Title, &s.Bottom, &s.Ceiling, &s.AudioEnv}) {
            if (hasLineBreak(*v)) return refuse(QStringLiteral("Sektor %1").arg(i));
        }
    }

    const QString eol = QLatin1String(TextCodec::kLineEnd);
    QString out;
    const auto line = [&](const QString& text) {
        out += text;
        out += eol;
    };
    line(QStringLiteral("[General]"));
    line(QStringLiteral("CountX=") + QString::number(countX_));
    line(QStringLiteral("CountY=") + QString::number(countY_));
    line(QStringLiteral("CountL=") + QString::number(countL_));
    line(QStringLiteral("Title=") + Title);
    line(QStringLiteral("Region=") + Region);
    line(QStringLiteral("RegionPoint=") + RegionPoint);
    line(QStringLiteral("Ambience=") + Ambience);
    line(QStringLiteral("AllowTravel=") + flagValue(AllowTravel));
    line(QStringLiteral("BGImage=") + BGImage);
    line(QStringLiteral("IsIndoor=") + flagValue(IsIndoor));
    line(QStringLiteral("CustomStartX=") + QString::number(CustomStartX));
    line(QStringLiteral("CustomStartY=") + QString::number(CustomStartY));
    line(QStringLiteral("CustomStartL=") + QString::number(CustomStartL));
    line(QStringLiteral("Version=") + kCurrentMapVersion);
    line(QStringLiteral("Sectors=") + QString::number(sectors_.Count()));
    line(QString());
    for (int i = 1; i <= sectors_.Count(); ++i) {
        line(QStringLiteral("[Sector%1]").arg(i));
        line(SectorText(sectors_.Item(i)));
        line(QString());
    }

    QString error;
    if (!AtomicFile::writeText(path, out, &error)) {
        lastError_ = QStringLiteral("%1: %2").arg(path, error);
        return false;
    }
    return true;
}

bool Map::LoadInfo(const QString& path, int /*mode*/) {
    int lineNo = 0;
    const auto fail = [&](const QString& what) {
        lastError_ = QStringLiteral("%1, Zeile %2: %3").arg(path).arg(lineNo).arg(what);
        return false;
    };

    const auto tooManySectors = [] {
        return QStringLiteral("mehr als %1 Sektoren.").arg(kMaxSectors);
    };

    General g;
    g.title = Title;
    g.region = Region;
    g.regionPoint = RegionPoint;
    g.ambience = Ambience;
    g.bgImage = BGImage;
    g.allowTravel = AllowTravel;
    g.isIndoor = IsIndoor;
    g.customStartX = CustomStartX;
    g.customStartY = CustomStartY;
    g.customStartL = CustomStartL;

    // Sections by number; only those present take memory, whatever "Sectors=" claims.
    std::map<int, Sector> sections;
    enum class In { General, Sector, Other } in = In::General;  // key lines before any header
    Sector* sector = nullptr;                                   // are map-wide, as in 1.1 files

    // Line by line as the file is read: a file of millions of short lines never sits in memory.
    const auto take = [&](const QString& raw) {
        const QString trimmed = raw.trimmed();
        if (trimmed.isEmpty()) return true;
        if (trimmed.size() > 1 && trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            const QString inner = trimmed.mid(1, trimmed.size() - 2).trimmed();
            if (inner.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
                in = In::General;
            } else if (const int n = sectorSectionNumber(inner); n > 0) {
                if (sections.count(n))
                    return fail(QStringLiteral("Abschnitt [Sector%1] doppelt.").arg(n));
                if (n > kMaxSectors) return fail(tooManySectors());
                in = In::Sector;
                sector = &sections[n];
            } else {
                in = In::Other;
            }
            return true;
        }
        const qsizetype eq = raw.indexOf(u'=');
        if (eq < 0 || in == In::Other) return true;
        const QString key = raw.left(eq).trimmed();
        const QString value = raw.mid(eq + 1);
        const auto badValue = [&] {
            return fail(QStringLiteral("ungültiger Wert für %1: \"%2\".").arg(key, value));
        };

        if (in == In::Sector) {
            if (SectorProperty(*sector, key) && !SetSectorProperty(*sector, key, value)) {
                return badValue();
            }
            return true;
        }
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
        bool* flag = k == u"allowtravel" ? &g.allowTravel
                     : k == u"isindoor"  ? &g.isIndoor
                                         : nullptr;
        QString* textValue = k == u"title"         ? &g.title
                             : k == u"region"      ? &g.region
                             : k == u"regionpoint" ? &g.regionPoint
                             : k == u"ambience"    ? &g.ambience
                             : k == u"bgimage"     ? &g.bgImage
                                                   : nullptr;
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
        return true;
    };
    bool failed = false;
    QString error;
    const bool read = RegularFile::forEachLine(path, kInfoFileCaps, [&](QByteArrayView line) {
        ++lineNo;
        failed = !take(TextCodec::decode(line.toByteArray()));
        return !failed;
    }, &error);
    if (failed) return false;
    if (!read) {
        lastError_ = QStringLiteral("%1: %2").arg(path, error);
        return false;
    }
    lineNo = 0;

    if (!g.countX || !g.countY || !g.countL) {
        lastError_ = QStringLiteral("%1: CountX, CountY oder CountL fehlt.").arg(path);
        return false;
    }
    if (!DimensionsAllowed(*g.countX, *g.countY, *g.countL)) {
        lastError_ = QStringLiteral("%1: ungültige Kartengröße %2 x %3 x %4.")
                         .arg(path)
                         .arg(*g.countX)
                         .arg(*g.countY)
                         .arg(*g.countL);
        return false;
    }
    // The count and the sections must agree: a mismatch means a damaged or hand-edited file,
    // and guessing which sectors were meant could silently drop or invent one.
    const qint32 declared = g.sectors.value_or(0);
    if (declared > kMaxSectors) {
        lastError_ = QStringLiteral("%1: %2").arg(path, tooManySectors());
        return false;
    }
    const bool complete = declared >= 0 && static_cast<qint64>(sections.size()) == declared &&
                          (sections.empty() || sections.rbegin()->first == declared);
    if (!complete) {
        lastError_ = QStringLiteral("%1: Sectors=%2 passt nicht zu %3 Sektor-Abschnitten.")
                         .arg(path)
                         .arg(declared)
                         .arg(sections.size());
        return false;
    }

    mapedit::Sectors loaded;
    for (auto& [n, s] : sections) loaded.Add(s.Name) = std::move(s);

    if (storage_ && (storage_->countX != *g.countX || storage_->countY != *g.countY ||
                     storage_->countL != *g.countL)) {
        storage_.reset();  // squares of other dimensions; CreateSquares makes new ones
    }
    countX_ = *g.countX;
    countY_ = *g.countY;
    countL_ = *g.countL;
    Name = QFileInfo(path).completeBaseName();
    Title = g.title;
    Region = g.region;
    RegionPoint = g.regionPoint;
    Ambience = g.ambience;
    BGImage = g.bgImage;
    AllowTravel = g.allowTravel;
    IsIndoor = g.isIndoor;
    CustomStartX = g.customStartX;
    CustomStartY = g.customStartY;
    CustomStartL = g.customStartL;
    sectors_ = std::move(loaded);
    return true;
}

}  // namespace mapedit
