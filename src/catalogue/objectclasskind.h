#pragma once

#include "catalogue/classcatalogue.h"
#include "document/placedobjects.h"

namespace mapedit {

// The catalogue's kind of the classes a placed object of `kind` names.
inline ClassKind ClassKindOf(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::Human:
            return ClassKind::Human;
        case ObjectKind::Creature:
            return ClassKind::Creature;
        case ObjectKind::Item:
            return ClassKind::Item;
        case ObjectKind::Sprite:
            break;
    }
    return ClassKind::Sprite;
}

}  // namespace mapedit
