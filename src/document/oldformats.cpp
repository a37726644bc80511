/*
 * Converts the text of older map formats in memory. ReadPre11 splits a pre-1.1 info file into
 * map-wide key lines and geometry sections, rewriting flag values as "1"/"0". Read11Geometry reads
 * 1.1 geometry into a Map whose squares already exist, and Info12Text builds a 1.2 info text from
 * the old key lines and the sectors found. Both readers count the lines first to start progress,
 * then walk them as views with forEachLine, classifying each line with ClassifyHeader. Once an
 * error is set they ignore the remaining lines, so their output is incomplete.
 */
#include "document/oldformats.h"

#include <algorithm>

#include "document/map.h"
#include "toolkit/conv.h"
#include "toolkit/progress.h"
#include "toolkit/settingskeys.h"
#include "toolkit/textcodec.h"

namespace mapedit::OldFormats {

namespace {

// Progress is updated, and events are processed, only on line numbers that are multiples of this,
// which keeps the cost of event processing off most lines.
constexpr int kProgressEvery = 100;
const QString kCrLf = QStringLiteral("\r\n");

// Progress for a line loop: the line count at the start, the line number every 100 lines.
class LineProgress {
public:
    // The total must come from countLines of the same text, so that it matches the numbers
    // forEachLine hands to line().
    LineProgress(Progress& progress, qsizetype lines) : progress_(progress) {
        progress_.start(lines);
    }
    void line(qsizetype number) {
        if (number % kProgressEvery == 0) {
            progress_.setValue(number);
            progress_.processEvents();
        }
    }

private:
    // Held by reference: the Progress must outlive this object.
    Progress& progress_;
};

QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

// Lines split as TextCodec::splitLines splits them (CR LF, LF or a lone CR; a final line end
// adds no empty line), as views into the text: old maps have hundreds of thousands of lines.
qsizetype countLines(QStringView text) {
    // Each line end is counted once, and a last line without a line end adds one. For "a\r\nb\rc"
    // that is CR LF (1), CR (2) and "c" (3), giving 3. An empty text gives 0, and "a\n\n" gives 2.
    qsizetype count = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\n' || c == u'\r') {
            ++count;
            // The LF of a CR LF pair is skipped so the pair is not counted as two line ends.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        }
    }
    if (n > 0 && text.back() != u'\n' && text.back() != u'\r') ++count;
    return count;
}

template <typename F>
void forEachLine(QStringView text, F&& f) {
    // Splits exactly as countLines does, so the last number passed equals that count. Numbers are
    // 1-based and the slices exclude the line end.
    qsizetype start = 0, number = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\n' || c == u'\r') {
            f(text.sliced(start, i - start), ++number);
            // Skipping the LF of CR LF keeps it from producing an empty line.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    // A final line without a line end is still passed; text that ends in a line end adds nothing
    // here.
    if (start < n) f(text.sliced(start), ++number);
}

void warn(std::vector<ConversionWarning>& warnings, const QString& file, qsizetype line,
          const QString& text) {
    warnings.push_back({file, static_cast<int>(line), text});
}

bool equalsAnyCase(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString tooManySectors() {
    return QStringLiteral("mehr als %1 Sektoren").arg(kMaxSectors);
}

}  // namespace

// Allows at most max(2^22, fileBytes) squares in all. Example: 2048 x 2048 x 2 with a 1000-byte
// file gives area 4194304 and limit 4194304. Then limit / area is 1, and l = 2 exceeds it, so the
// reason is returned.
std::optional<QString> CheckOldMapSize(qint64 x, qint64 y, qint64 l, qint64 fileBytes) {
    if (x < 1 || y < 1 || l < 1) return std::nullopt;  // refused later as no valid size
    // Each factor is at most 2^31, so the first product fits; the second is checked first.
    const qint64 area = x * y;
    const qint64 limit = std::max(kOldFormatFreeSquares, fileBytes);
    // For positive numbers, l <= floor(limit / area) is the same as area * l <= limit, without
    // forming a product that could overflow. An area above the limit fails this test by itself.
    if (area <= limit && l <= limit / area) return std::nullopt;
    return QStringLiteral(
               "Die Karte gibt %1 x %2 x %3 Felder an, die Datei ist dafür mit %4 Bytes "
               "viel zu klein")
        .arg(x)
        .arg(y)
        .arg(l)
        .arg(fileBytes);
}

HeaderKind ClassifyHeader(QStringView line, QStringView* inner) {
    // A lone "[" is also excluded by the size test. "[]" passes but has empty inner text, so it is
    // no header.
    if (line.size() <= 1 || line.front() != u'[' || line.back() != u']') return HeaderKind::None;
    const QStringView text = line.sliced(1, line.size() - 2);
    // inner is set for every bracketed line, even one that turns out to be no header.
    if (inner) *inner = text;
    // The length test guarantees a non-empty name after "sector:", which SectorNameOf relies on.
    // The sector test runs first, so "[sector:LX]" is a sector header.
    if (text.size() > 7 && text.startsWith(u"sector:", Qt::CaseInsensitive)) {
        return HeaderKind::Sector;
    }
    // Unlike the sector test, this one is case-sensitive: "[L1_Y2_X3]" is a square header, while
    // "[l1_y2_x3]" is none.
    if (text.startsWith(u'L') && text.contains(u'X')) return HeaderKind::Square;
    return HeaderKind::None;
}

QString SectorNameOf(QStringView inner) {
    // Requires more than 7 characters, which only inner text classified as Sector guarantees.
    return inner.sliced(7).toString();
}

std::optional<SquareRef> ParseSquareHeader(QStringView inner) {
    // Positions are 0-based here; "L" is at 0. The level runs from 1 up to two characters
    // before "Y" (the separator in front of "Y" is skipped unseen), the row likewise.
    const qsizetype y = inner.indexOf(u'Y');
    const qsizetype x = inner.indexOf(u'X');
    if (!inner.startsWith(u'L') || y < 0 || x < 0) return std::nullopt;
    const qsizetype levelLength = y - 2;
    const qsizetype rowLength = x - y - 2;
    // Either length is negative when "Y" is at position 0 or 1, or "X" comes before "Y" or right
    // after it.
    if (levelLength < 0 || rowLength < 0) return std::nullopt;
    const auto number = [](QStringView text) {
        return Conv::roundToInt32(Conv::leadingNumber(text.toString()));
    };
    const auto l = number(inner.sliced(1, levelLength));
    const auto row = number(inner.sliced(y + 1, rowLength));
    const auto column = number(inner.sliced(x + 1));
    if (!l || !row || !column) return std::nullopt;
    // Column, row and level become x, y and l.
    return SquareRef{*column, *row, *l};
}

int WallIndexOfDigit(QChar digit) {
    switch (digit.unicode()) {
        case u'1':
            return 0;
        case u'2':
            return 1;
        case u'3':
            return 3;
        case u'4':
            return 2;
        default:
            return -1;
    }
}

Pre11Texts ReadPre11(const QString& text, const QString& fileName,
                     const std::function<bool()>& askAllowTravel,
                     std::vector<ConversionWarning>& warnings, Progress& progress) {
    // Lower-case key names with the spelling written to the info text; static, so the table is
    // built once.
    static const struct {
        const char16_t* key;
        QString written;
    } kMapWide[] = {
        {u"countx", QStringLiteral("CountX=")},
        {u"county", QStringLiteral("CountY=")},
        {u"countl", QStringLiteral("CountL=")},
        {u"title", QStringLiteral("Title=")},
        {u"region", QStringLiteral("Region=")},
        {u"regionpoint", QStringLiteral("RegionPoint=")},
        {u"ambience", QStringLiteral("Ambience=")},
        {u"bgimage", QStringLiteral("BGImage=")},
    };

    Pre11Texts out;
    // The whole text is scanned once for the count before the real pass.
    LineProgress lineProgress(progress, countLines(text));

    HeaderKind section = HeaderKind::None;
    bool foreign = false;  // a flag of this file failed the platform's reading once
    int sectors = 0;

    const auto flagValue = [&](QStringView key, const QString& value, qsizetype number) {
        // Only flags after the "allowtravel" line are normalized; flags that come before it are
        // read as they stand.
        const auto flag = Conv::toFlag(foreign ? NormalizeBoolText(value) : value);
        if (!flag) {
            warn(warnings, fileName, number,
                 QStringLiteral("Der Wert %1 von %2 ist kein Wahrheitswert; er wird als 0 "
                                "übernommen.")
                     .arg(quoted(value), quoted(key.toString())));
        }
        return flag.value_or(false);
    };

    forEachLine(text, [&](QStringView line, qsizetype number) {
        // forEachLine cannot stop early, so after an error each remaining line returns here at
        // once.
        if (!out.error.isEmpty()) return;
        lineProgress.line(number);

        const HeaderKind header = ClassifyHeader(line);
        // The counter rises only on sector headers, so the (kMaxSectors + 1)-th sector header sets
        // the error.
        if (header == HeaderKind::Sector && ++sectors > kMaxSectors) {
            out.error =
                QStringLiteral("%1:%2: %3").arg(fileName).arg(number).arg(tooManySectors());
            // The geometry is dropped while the info collected so far is kept.
            out.geometry.clear();
            return;
        }
        // Headers of both kinds are copied unchanged and choose how the following key lines are
        // handled.
        if (header != HeaderKind::None) {
            out.geometry += line;
            out.geometry += kCrLf;
            section = header;
            return;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Lines without "=" (blank lines among them) are dropped everywhere.
        if (eq < 0) return;
        // The key is not trimmed, so " countx" matches no map-wide key.
        const QStringView key = line.first(eq);
        const QStringView value = line.sliced(eq + 1);

        if (section == HeaderKind::None) {
            const QString lower = key.toString().toLower();
            qint64* count = lower == u"countx"   ? &out.countX
                            : lower == u"county" ? &out.countY
                            : lower == u"countl" ? &out.countL
                                                 : nullptr;
            // No return here: count keys also reach the kMapWide loop, so they are written to info
            // as well. A value that is no int32 number gives 0.
            if (count) *count = Conv::toInt32(value.toString()).value_or(0);
            if (lower == u"allowtravel") {
                bool travel = false;
                if (const auto flag = Conv::toFlag(value.toString())) {
                    travel = *flag;
                } else {
                    // An unreadable value gives false when no callback is set; either way the file
                    // counts as foreign from here on.
                    travel = askAllowTravel ? askAllowTravel() : false;
                    foreign = true;
                }
                out.info +=
                    travel ? QStringLiteral("AllowTravel=1") : QStringLiteral("AllowTravel=0");
                out.info += kCrLf;
                return;
            }
            for (const auto& k : kMapWide) {
                if (lower == k.key) {
                    out.info += k.written;
                    out.info += value;
                    out.info += kCrLf;
                    break;
                }
            }
            return;  // other map-wide keys are dropped
        }

        bool isFlag = false;
        if (section == HeaderKind::Sector) {
            isFlag = equalsAnyCase(key, u"loopmiditheme") || equalsAnyCase(key, u"canenter") ||
                     equalsAnyCase(key, u"issecret");
        } else {
            // "wallN.enabled" has 4 + 1 + 8 = 13 characters, and N must be 1 to 4.
            const QStringView trimmed = key.trimmed();
            isFlag = trimmed.size() == 13 && equalsAnyCase(trimmed.first(4), u"wall") &&
                     trimmed[4] >= u'1' && trimmed[4] <= u'4' &&
                     equalsAnyCase(trimmed.sliced(5), u".enabled");
        }
        if (isFlag) {
            // The key keeps its own spelling and spacing, while the value is replaced by "1" or
            // "0".
            out.geometry += key;
            out.geometry += flagValue(key, value.toString(), number) ? QStringLiteral("=1")
                                                                     : QStringLiteral("=0");
        } else {
            // Every other key line inside a section is copied unchanged.
            out.geometry += line;
        }
        out.geometry += kCrLf;
    });
    return out;
}

namespace {

// The keys of a 1.1 sector section and what they set.
void setSectorKey(Sector& sector, QStringView key, const QString& value,
                  const std::function<void(const QString&)>& bad) {
    // A value that is no int32 number keeps the field as it was and gives a warning.
    const auto number = [&](qint32& field) {
        if (const auto n = Conv::toInt32(value)) {
            field = *n;
        } else {
            bad(QStringLiteral("Die Zahl %1 ist zu groß; der Wert bleibt %2.")
                    .arg(quoted(value))
                    .arg(field));
        }
    };
    const auto flag = [&](bool& field) {
        const auto f = Conv::toFlag(value);
        if (!f) {
            bad(QStringLiteral("Der Wert %1 ist kein Wahrheitswert; er wird als 0 übernommen.")
                    .arg(quoted(value)));
        }
        // An unreadable flag sets the field to false.
        field = f.value_or(false);
    };
    // Keys not listed here are ignored without a warning.
    if (equalsAnyCase(key, u"title"))
        sector.Title = value;
    else if (equalsAnyCase(key, u"bottom"))
        sector.Bottom = value;
    else if (equalsAnyCase(key, u"ceiling"))
        sector.Ceiling = value;
    else if (equalsAnyCase(key, u"audioenv"))
        sector.AudioEnv = value;
    else if (equalsAnyCase(key, u"visibility"))
        number(sector.Visibility);
    else if (equalsAnyCase(key, u"lighting"))
        number(sector.Lighting);
    else if (equalsAnyCase(key, u"canenter"))
        flag(sector.CanEnter);
    else if (equalsAnyCase(key, u"issecret"))
        flag(sector.IsSecret);
    else if (equalsAnyCase(key, u"weathertemperature"))
        number(sector.Weather.WeatherTemperature);
    else if (equalsAnyCase(key, u"weatherwind"))
        number(sector.Weather.WeatherWind);
    else if (equalsAnyCase(key, u"weatherrain")) {
        // Rain and snow share one amount field, so whichever key comes later wins. The kind is set
        // even when the number cannot be read.
        sector.Weather.PrecipitationKind = 1;
        number(sector.Weather.PrecipitationAmount);
    } else if (equalsAnyCase(key, u"weathersnow")) {
        sector.Weather.PrecipitationKind = 2;
        number(sector.Weather.PrecipitationAmount);
    }
}

// The square a 1.1 square section describes. Its walls are gathered here and written once
// when the section ends: the map keeps each distinct wall setting once, so every single
// property write would look one up.
class SquareEdit {
public:
    void open(Square square) {
        square_ = square;
        // The four walls are copied so that each key line edits the copy instead of the map.
        for (int i = 0; i < 4; ++i) walls_[i] = square.Wall(i).Data();
        changed_ = false;
    }
    void close() {
        // Does nothing before the first open or when no wall property changed. A second close
        // after a write does nothing either, because changed_ is reset.
        if (!square_ || !changed_) return;
        for (int i = 0; i < 4; ++i) square_->Wall(i).SetData(walls_[i]);
        changed_ = false;
    }
    void set(QStringView key, QStringView valueView,
             const std::function<void(const QString&)>& bad) {
        // The sector is written straight to the square and does not mark the walls as changed. set
        // needs a square opened before it, which the Square target guarantees.
        if (equalsAnyCase(key, u"sector")) {
            square_->SetSector(valueView.toString());
            return;
        }
        // Keys shorter than 7 characters, or not starting with "wall", are ignored without a
        // warning.
        if (key.size() < 7 || !equalsAnyCase(key.first(4), u"wall")) return;
        const int index = WallIndexOfDigit(key[4]);
        const qsizetype dot = key.indexOf(u'.');
        if (index < 0 || dot < 0) {
            bad(QStringLiteral("Unbekannte Wand %1; die Zeile wird übersprungen.")
                    .arg(quoted(key.toString())));
            return;
        }
        // Everything after the first dot is the property: "Wall3.Color" gives wall index 3 and
        // property "Color".
        const QStringView property = key.sliced(dot + 1);
        const QString value = valueView.toString();
        WallData& wall = walls_[index];
        const auto number = [&](qint32& field) {
            if (const auto n = Conv::toInt32(value)) {
                field = *n;
                // Only a number that could be read marks the walls as changed.
                changed_ = true;
            } else {
                bad(QStringLiteral("Die Zahl %1 ist zu groß; die Zeile wird übersprungen.")
                        .arg(quoted(value)));
            }
        };
        if (equalsAnyCase(property, u"thickness")) {
            number(wall.Thickness);
        } else if (equalsAnyCase(property, u"enabled")) {
            const auto f = Conv::toFlag(value);
            if (!f) {
                bad(QStringLiteral("Der Wert %1 ist kein Wahrheitswert; er wird als 0 "
                                   "übernommen.")
                        .arg(quoted(value)));
            }
            wall.Enabled = f.value_or(false);
            // Always marks a change, since an unreadable value still sets false.
            changed_ = true;
        } else if (equalsAnyCase(property, u"color")) {
            // The color is stored as the text of its leading number.
            wall.Color = Conv::numberText(Conv::leadingNumber(value));
            changed_ = true;
        } else if (equalsAnyCase(property, u"nameid")) {
            number(wall.NameID);
        } else if (equalsAnyCase(property, u"stability")) {
            number(wall.Stability);
        } else if (equalsAnyCase(property, u"heat")) {
            number(wall.Heat);
        }
    }

private:
    std::optional<Square> square_;
    // Indexed by WallIndexOfDigit, in the same order as Square::Wall.
    WallData walls_[4];
    bool changed_ = false;
};

}  // namespace

bool Read11Geometry(const QString& text, const QString& fileName, Map& map,
                    std::vector<ConversionWarning>& warnings, Progress& progress, QString* error) {
    LineProgress lineProgress(progress, countLines(text));

    enum class Target { BeforeFirst, Skipped, Sector, Square };
    Target target = Target::BeforeFirst;
    // 1-based: it is set to Count() right after Add, matching the 1 to Count range Info12Text
    // uses.
    int sectorIndex = 0;
    SquareEdit square;
    bool warnedBeforeFirst = false;
    QString refused;

    forEachLine(text, [&](QStringView line, qsizetype number) {
        if (!refused.isEmpty()) return;
        lineProgress.line(number);
        // Binds the current line number to every warning of this line.
        const auto bad = [&](const QString& why) { warn(warnings, fileName, number, why); };

        QStringView inner;
        const HeaderKind header = ClassifyHeader(line, &inner);
        // Any header, sector headers included, writes the open square's gathered walls before the
        // target changes.
        if (header != HeaderKind::None) square.close();
        if (header == HeaderKind::Sector) {
            // Sectors already in the map count toward the limit.
            if (map.Sectors().Count() >= kMaxSectors) {
                refused =
                    QStringLiteral("%1:%2: %3").arg(fileName).arg(number).arg(tooManySectors());
                return;
            }
            map.Sectors().Add(SectorNameOf(inner));
            sectorIndex = map.Sectors().Count();
            target = Target::Sector;
            return;
        }
        if (header == HeaderKind::Square) {
            const auto ref = ParseSquareHeader(inner);
            if (!ref) {
                bad(QStringLiteral("Der Feldkopf %1 ist unlesbar; der Abschnitt wird "
                                   "übersprungen.")
                        .arg(quoted(line.toString())));
                target = Target::Skipped;
            } else if (!map.Contains(ref->x, ref->y, ref->l)) {
                bad(QStringLiteral("Das Feld %1 liegt außerhalb der Karte; der Abschnitt wird "
                                   "übersprungen.")
                        .arg(quoted(line.toString())));
                target = Target::Skipped;
            } else {
                square.open(map.Square(ref->x, ref->y, ref->l));
                target = Target::Square;
            }
            return;
        }

        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) return;
        // Unlike ReadPre11, the key is trimmed here; the value is not.
        const QStringView key = line.first(eq).trimmed();
        const QStringView value = line.sliced(eq + 1);
        switch (target) {
            case Target::BeforeFirst:
                // Only the first such line gives a warning.
                if (!warnedBeforeFirst) {
                    bad(QStringLiteral("Zeilen vor dem ersten Abschnitt werden übersprungen."));
                    warnedBeforeFirst = true;
                }
                break;
            case Target::Skipped:
                // Lines of a skipped section are dropped without a warning until the next header.
                break;
            case Target::Sector:
                setSectorKey(map.Sectors().Item(sectorIndex), key, value.toString(), bad);
                break;
            case Target::Square:
                square.set(key, value, bad);
                break;
        }
    });
    // On refusal, the walls still gathered for the open square are not written.
    if (!refused.isEmpty()) {
        if (error) *error = refused;
        return false;
    }
    // The last section has no following header, so its walls are written here.
    square.close();
    return true;
}

QString Info12Text(const QString& oldInfo, const Sectors& sectors) {
    const QString crLf = QStringLiteral("\r\n");
    QString text = QStringLiteral("[General]") + crLf + oldInfo;
    // Makes sure the old key lines end with a line end before "Sectors="; an empty oldInfo adds
    // nothing.
    if (!oldInfo.isEmpty() && !oldInfo.endsWith(u'\n') && !oldInfo.endsWith(u'\r')) text += crLf;
    text += QStringLiteral("Sectors=") + QString::number(sectors.Count()) + crLf + crLf;
    // Sectors are numbered 1 to Count, in the order Read11Geometry added them.
    for (int i = 1; i <= sectors.Count(); ++i) {
        text += QStringLiteral("[Sector") + QString::number(i) + u']' + crLf;
        text += SectorText(sectors.Item(i)) + crLf + crLf;
    }
    return text;
}

}  // namespace mapedit::OldFormats
