#pragma once

#include <QObject>
#include <QVariant>
#include <QVariantList>

namespace mapedit {

// Calls a member of an outside object by name, as the game engine's objects are called:
// a Q_PROPERTY is read when no arguments are given (or written with one argument by
// SetByName); otherwise a Q_INVOKABLE method of that name and argument count is called.
// Methods take and return QVariant. ok (when given) tells whether the member existed and ran.
//
// Dynamic properties (setProperty on a plain QObject) count as properties, so fakes can be
// built from a plain QObject. Names match exactly first, then without regard to case, as the
// engine's own late binding does. Arguments are converted to a method's declared parameter
// types where the method does not take QVariant; a value that cannot be converted makes the
// call fail instead of passing a default. A method without a result gives an invalid QVariant.
QVariant CallByName(QObject* object, const char* member, const QVariantList& args = {},
                    bool* ok = nullptr);

// Writes a Q_PROPERTY or an existing dynamic property; false when the object has no such
// property, the property is read-only or the value does not convert to its type. A dynamic
// property is never created here, so a misspelt name is reported instead of silently added.
bool SetByName(QObject* object, const char* member, const QVariant& value);

}  // namespace mapedit
