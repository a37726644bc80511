#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace mapedit {

class GfxEngine;

// Graphics engines created by their registered class names. Standard() holds the
// two registered names, "OrvoGE_DDraw7.Engine" (2D) and "OrvoGE_DXG8.Engine" (3D), both our
// software engine, which draws either kind of view.
class GfxRegistry {
public:
    using Factory = std::function<std::unique_ptr<GfxEngine>()>;

    static GfxRegistry Standard();
    static QString DDraw7Name() { return QStringLiteral("OrvoGE_DDraw7.Engine"); }
    static QString DXG8Name() { return QStringLiteral("OrvoGE_DXG8.Engine"); }

    // A name registered again replaces its factory and keeps its place.
    void Register(const QString& className, Factory factory);
    // In registration order.
    QStringList Names() const;
    // The engine of that class; nullptr for an unknown name, a factory that gives none or one
    // that throws.
    std::unique_ptr<GfxEngine> Create(const QString& className) const;

private:
    std::vector<std::pair<QString, Factory>> factories_;
};

}  // namespace mapedit
