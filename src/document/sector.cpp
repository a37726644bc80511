/*
 * Maps the thirteen sector keys of a map's info file to the fields of a Sector: five text fields,
 * six whole numbers and two flags. SectorText writes every key in kKeys order as "Key=value"
 * lines. SectorProperty and SetSectorProperty find a key by its name, ignoring case and
 * surrounding spaces, and read or set the matching field. All three reach the fields through the
 * same three field helpers.
 */
#include "document/map.h"
#include "document/mapstorage.h"
#include "toolkit/conv.h"
#include "toolkit/textcodec.h"

namespace mapedit {

namespace {

enum class Key {
    Name,
    Title,
    Bottom,
    Ceiling,
    AudioEnv,
    Visibility,
    Lighting,
    CanEnter,
    IsSecret,
    WeatherTemperature,
    WeatherWind,
    PrecipitationKind,
    PrecipitationAmount
};

struct KeyName {
    Key key;
    const char16_t* name;
};

// The order of the sector's lines in the info file.
constexpr KeyName kKeys[] = {
    {Key::Name, u"Name"},
    {Key::Title, u"Title"},
    {Key::Bottom, u"Bottom"},
    {Key::Ceiling, u"Ceiling"},
    {Key::AudioEnv, u"AudioEnv"},
    {Key::Visibility, u"Visibility"},
    {Key::Lighting, u"Lighting"},
    {Key::CanEnter, u"CanEnter"},
    {Key::IsSecret, u"IsSecret"},
    {Key::WeatherTemperature, u"WeatherTemperature"},
    {Key::WeatherWind, u"WeatherWind"},
    {Key::PrecipitationKind, u"PrecipitationKind"},
    {Key::PrecipitationAmount, u"PrecipitationAmount"},
};

// " lighting " matches Lighting; a name that no key carries gives nullopt.
std::optional<Key> findKey(const QString& name) {
    const QString trimmed = name.trimmed();
    for (const auto& k : kKeys) {
        if (trimmed.compare(QStringView(k.name), Qt::CaseInsensitive) == 0) return k.key;
    }
    return std::nullopt;
}

// Each key is served by exactly one of textField, numberField and flagField; the other two return
// nullptr for it.
QString* textField(Sector& s, Key key) {
    switch (key) {
        case Key::Name:
            return &s.Name;
        case Key::Title:
            return &s.Title;
        case Key::Bottom:
            return &s.Bottom;
        case Key::Ceiling:
            return &s.Ceiling;
        case Key::AudioEnv:
            return &s.AudioEnv;
        default:
            return nullptr;
    }
}

qint32* numberField(Sector& s, Key key) {
    switch (key) {
        case Key::Visibility:
            return &s.Visibility;
        case Key::Lighting:
            return &s.Lighting;
        case Key::WeatherTemperature:
            return &s.Weather.WeatherTemperature;
        case Key::WeatherWind:
            return &s.Weather.WeatherWind;
        case Key::PrecipitationKind:
            return &s.Weather.PrecipitationKind;
        case Key::PrecipitationAmount:
            return &s.Weather.PrecipitationAmount;
        default:
            return nullptr;
    }
}

bool* flagField(Sector& s, Key key) {
    switch (key) {
        case Key::CanEnter:
            return &s.CanEnter;
        case Key::IsSecret:
            return &s.IsSecret;
        default:
            return nullptr;
    }
}

QString valueText(const Sector& sector, Key key) {
    auto& s = const_cast<Sector&>(sector);  // the field helpers only read here
    if (const QString* t = textField(s, key)) return *t;
    if (const qint32* n = numberField(s, key)) return QString::number(*n);
    // Only the two flag keys reach this line, since every other key is text or number, so
    // flagField returns no null here; true is written as "1", false as "0".
    return *flagField(s, key) ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

QString SectorText(const Sector& sector) {
    QString text;
    for (const auto& k : kKeys) {
        // Lines are joined by the codec's line end, with none after the last: "Name=Keller", line
        // end, "Title=…", and so on down to PrecipitationAmount.
        if (!text.isEmpty()) text += QLatin1String(TextCodec::kLineEnd);
        text += QStringView(k.name);
        text += u'=';
        text += valueText(sector, k.key);
    }
    return text;
}

QStringList SectorPropertyNames() {
    QStringList names;
    for (const auto& k : kKeys) names << QString::fromUtf16(k.name);
    return names;
}

std::optional<QString> SectorProperty(const Sector& sector, const QString& name) {
    const auto key = findKey(name);
    if (!key) return std::nullopt;
    return valueText(sector, *key);
}

bool SetSectorProperty(Sector& sector, const QString& name, const QString& value) {
    const auto key = findKey(name);
    if (!key) return false;
    // Text is stored exactly as given, surrounding spaces included.
    if (QString* t = textField(sector, *key)) {
        *t = value;
        return true;
    }
    if (qint32* n = numberField(sector, *key)) {
        // A value that is not a whole 32-bit number leaves the field as it was and returns false;
        // a flag value that Conv::toFlag rejects does the same below.
        const auto v = Conv::toWholeInt32(value);
        if (!v) return false;
        *n = *v;
        return true;
    }
    const auto v = Conv::toFlag(value);
    if (!v) return false;
    *flagField(sector, *key) = *v;
    return true;
}

}  // namespace mapedit
