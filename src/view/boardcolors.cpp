#include "view/boardcolors.h"

#include "document/map.h"
#include "toolkit/conv.h"

namespace mapedit {

namespace {

// The default desktop colours of the platform the maps come from, by system colour index.
QRgb SystemColor(int index) {
    switch (index) {
        case 5:   // window background
        case 14:  // highlighted text
            return qRgb(0xFF, 0xFF, 0xFF);
        case 13:  // highlight
            return qRgb(0x00, 0x78, 0xD7);
        case 16:  // button shadow
            return qRgb(0xA0, 0xA0, 0xA0);
        case 17:  // grey text
            return qRgb(0x6D, 0x6D, 0x6D);
        case 20:  // button highlight
            return qRgb(0xFF, 0xFF, 0xFF);
        case 6:   // window frame
        case 7:   // menu text
        case 8:   // window text
        case 18:  // button text
            return qRgb(0x00, 0x00, 0x00);
        default:  // button face (15), menu (4) and the rest
            return qRgb(0xF0, 0xF0, 0xF0);
    }
}

bool IsDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

}  // namespace

QRgb OleColorToRgb(quint32 color) {
    if ((color & 0xFF000000u) == 0x80000000u) return SystemColor(static_cast<int>(color & 0xFF));
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

quint32 WallColorFromText(const QString& text) {
    // Nearly every colour is a short run of digits; read those without the general parser.
    const qsizetype n = text.size();
    if (n > 0 && n <= 9) {
        quint32 value = 0;
        qsizetype i = 0;
        for (; i < n && IsDigit(text[i]); ++i) value = value * 10 + (text[i].unicode() - '0');
        if (i == n) return value;
    }
    const std::optional<qint32> value = Conv::toWholeInt32(text);
    return value ? static_cast<quint32>(*value) : 0;
}

const SectorColorArray& DefaultSectorColorTable() {
    static const SectorColorArray table = {
        0,          0x00FFFFFF, 0x00C0C0FF, 0x00C0FFC0, 0x0000C0C0, 0x00E0E0E0, 0x00C0E0FF,
        0x00FFFF00, 0x0080FF80, 0x00FF00FF, 0x000000FF, 0x0080FFFF, 0x00FFC0C0, 0x00C0C0C0,
        0x00C0C000, 0x0080C0FF, 0x0000C000, 0x00404080, 0x008080FF, 0x00FFFFC0, 0x00C000C0,
        0x000040C0, 0x0000FFFF, 0x0000FF00, 0x000000C0, 0x000080FF, 0x00C0FFFF, 0x00FF0000,
        0x00FF80FF, 0x00FFFF80, 0x00FF8080, 0x00FFC0FF,
    };
    return table;
}

void SectorColorLookup::Reset(const Sectors& sectors, const SectorColorArray& table) {
    table_ = table;
    indexByLowerName_.clear();
    memo_.clear();
    for (int i = 1; i <= sectors.Count(); ++i) {
        indexByLowerName_.insert(sectors.Item(i).Name.toLower(), i);
    }
}

quint32 SectorColorLookup::ColorFor(const QString& sectorName) {
    const void* key = sectorName.constData();
    const auto found = memo_.constFind(key);
    if (found != memo_.constEnd() && found->name == sectorName) return found->color;
    const int last = static_cast<int>(table_.size()) - 1;  // the colour for unknown sectors
    int index = indexByLowerName_.value(sectorName.toLower(), 0);
    index = index == 0 ? last : (index - 1) % (last - 1) + 1;
    const quint32 color = table_[index];
    memo_.insert(key, Memo{sectorName, color});
    return color;
}

quint32 GetFieldBackColor(Map& map, qint32 x, qint32 y, qint32 l, bool sectorColors,
                          SectorColorLookup& lookup) {
    if (!sectorColors) return ButtonFaceColor;
    return lookup.ColorFor(map.Square(x, y, l).Sector());
}

}  // namespace mapedit
