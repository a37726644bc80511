/*
 * Keeps engine factories by class name in insertion order and builds engines from them. The
 * standard registry maps both of its names to the software engine.
 */
#include "view/gfxregistry.h"

#include <exception>

#include "view/gfxengine.h"
#include "view/gfxsoftware.h"

namespace mapedit {

GfxRegistry GfxRegistry::Standard() {
    GfxRegistry registry;
    registry.Register(DDraw7Name(), [] { return std::make_unique<GfxSoftwareEngine>(); });
    registry.Register(DXG8Name(), [] { return std::make_unique<GfxSoftwareEngine>(); });
    return registry;
}

// A repeated name replaces the factory in place, keeping its position in Names().
void GfxRegistry::Register(const QString& className, Factory factory) {
    for (auto& entry : factories_) {
        if (entry.first == className) {
            entry.second = std::move(factory);
            return;
        }
    }
    factories_.emplace_back(className, std::move(factory));
}

QStringList GfxRegistry::Names() const {
    QStringList names;
    for (const auto& entry : factories_) names.append(entry.first);
    return names;
}

std::unique_ptr<GfxEngine> GfxRegistry::Create(const QString& className) const {
    for (const auto& entry : factories_) {
        if (entry.first != className || !entry.second) continue;
        // A factory that throws a standard exception yields nullptr, just as an unknown name or an
        // empty factory does.
        try {
            return entry.second();
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    return nullptr;
}

}  // namespace mapedit
