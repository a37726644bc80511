#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "catalogue/propsetting.h"
#include "document/mappropertiescommand.h"

namespace mapedit {

class Prompter;
struct ModMapEdit;
struct Selection;

// The open map as the property editor's object ("Karten-Eigenschaften..."): properties read by
// name, and all values of the dialog assigned as one command on the document's history (none
// when nothing changes). A value the map refuses is skipped.
class MapPropertiesObject : public PropertyObject {
public:
    explicit MapPropertiesObject(ModMapEdit& state) : state_(state) {}
    std::optional<QVariant> Read(const QString& name) override;
    void Assign(const QList<QPair<QString, QString>>& values) override;

    static QString CommandText() { return QStringLiteral("Karten-Eigenschaften"); }

private:
    ModMapEdit& state_;
};

// "Benutzerdefinierten Startpunkt festlegen": with a square selected, the question and, on Yes,
// the square as the map's custom start (one command on the history); without one, the message.
// Returns whether the start point changed.
bool SetCustomStart(ModMapEdit& state, const Selection& selection, Prompter& prompter);
inline constexpr const char* kCustomStartCaption = "Benutzerdefinierten Startpunkt festlegen";

}  // namespace mapedit
