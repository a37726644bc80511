/*
 * Resolves a member name against a QObject's meta-object in two passes, exact and then
 * case-insensitive. In each pass CallByName tries a readable property (static, then dynamic)
 * before a public method or slot with the given argument count. SetByName writes a static property
 * with conversion, or an existing dynamic one. A method that is found but cannot be invoked ends
 * the call, as does a static property that SetByName finds but cannot write.
 */
#include "toolkit/latebinding.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <vector>

namespace mapedit {

namespace {

// Exact is tried first, so a member with the same spelling wins over one that differs only in
// case.
enum class Match { Exact, AnyCase };

bool sameName(const QByteArray& a, const QByteArray& b, Match match) {
    return match == Match::Exact ? a == b : a.compare(b, Qt::CaseInsensitive) == 0;
}

int findStaticProperty(const QMetaObject* meta, const QByteArray& name, Match match) {
    // Scans from the highest index down, so a property declared in a subclass is found before a
    // base-class property of the same name.
    for (int i = meta->propertyCount() - 1; i >= 0; --i) {
        if (sameName(meta->property(i).name(), name, match)) return i;
    }
    return -1;
}

// The name as the object stores it, or an empty array when it has no such dynamic property.
QByteArray findDynamicProperty(const QObject* object, const QByteArray& name, Match match) {
    // CallByName and SetByName reject an empty member, so an empty result can stand for not found.
    for (const QByteArray& stored : object->dynamicPropertyNames()) {
        if (sameName(stored, name, match)) return stored;
    }
    return {};
}

int findMethod(const QMetaObject* meta, const QByteArray& name, int argc, Match match) {
    // Also scans from the top; signals, constructors and non-public methods are skipped, and
    // overloads are told apart only by parameter count.
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot) {
            continue;
        }
        if (m.access() != QMetaMethod::Public) continue;
        if (m.parameterCount() == argc && sameName(m.name(), name, match)) return i;
    }
    return -1;
}

// False for an unknown name or an unreadable static property; CallByName then goes on to look for
// a method.
bool readProperty(QObject* object, const QByteArray& name, Match match, QVariant* out) {
    const QMetaObject* meta = object->metaObject();
    const int index = findStaticProperty(meta, name, match);
    if (index >= 0) {
        const QMetaProperty prop = meta->property(index);
        if (!prop.isReadable()) return false;
        *out = prop.read(object);
        return true;
    }
    const QByteArray stored = findDynamicProperty(object, name, match);
    if (stored.isEmpty()) return false;
    *out = object->property(stored.constData());
    return true;
}

bool invokeMethod(QObject* object, const QMetaMethod& method, const QVariantList& args,
                  QVariant* result) {
    // Each argument as the parameter's own type, kept alive for the call.
    std::vector<QVariant> converted;
    // Reserving first stops the vector from reallocating, so pointers already stored in argv stay
    // valid.
    converted.reserve(args.size());
    // Slot 0 is for the return value and slots 1 to n point at the arguments, the layout
    // qt_metacall takes.
    std::vector<void*> argv(args.size() + 1, nullptr);
    for (int i = 0; i < args.size(); ++i) {
        const QMetaType type = method.parameterMetaType(i);
        if (!type.isValid()) return false;
        // A QVariant parameter gets a pointer to the QVariant itself rather than to its contents.
        if (type.id() == QMetaType::QVariant) {
            converted.push_back(args[i]);
            argv[i + 1] = &converted.back();
            continue;
        }
        QVariant value = args[i];
        // A value that QVariant cannot convert to the parameter type stops the call before
        // anything is invoked.
        if (value.metaType() != type && !value.convert(type)) return false;
        converted.push_back(std::move(value));
        argv[i + 1] = converted.back().data();
    }
    const QMetaType returnType = method.returnMetaType();
    QVariant returned;
    // A QVariant return lands in returned directly; another non-void type gets a default value of
    // that type to be overwritten; void leaves argv[0] null and the result invalid; an unknown
    // type stops the call.
    if (returnType.id() == QMetaType::QVariant) {
        argv[0] = &returned;
    } else if (returnType.isValid() && returnType.id() != QMetaType::Void) {
        returned = QVariant(returnType);
        argv[0] = returned.data();
    } else if (!returnType.isValid()) {
        return false;
    }
    // A method index as the object's whole class hierarchy counts it, as qt_metacall expects.
    object->qt_metacall(QMetaObject::InvokeMetaMethod, method.methodIndex(), argv.data());
    *result = returned;
    return true;
}

}  // namespace

QVariant CallByName(QObject* object, const char* member, const QVariantList& args, bool* ok) {
    // Set false first, so every early return reports failure.
    if (ok) *ok = false;
    if (!object || !member || !*member) return {};
    const QByteArray name(member);
    const QMetaObject* meta = object->metaObject();
    for (Match match : {Match::Exact, Match::AnyCase}) {
        QVariant result;
        // Properties are read only when there are no arguments; with arguments, only methods are
        // considered.
        if (args.isEmpty() && readProperty(object, name, match, &result)) {
            if (ok) *ok = true;
            return result;
        }
        const int index = findMethod(meta, name, int(args.size()), match);
        if (index >= 0) {
            // A matching method that fails to invoke ends the search without trying the
            // case-insensitive pass.
            if (!invokeMethod(object, meta->method(index), args, &result)) return {};
            if (ok) *ok = true;
            return result;
        }
    }
    return {};
}

bool SetByName(QObject* object, const char* member, const QVariant& value) {
    if (!object || !member || !*member) return false;
    const QByteArray name(member);
    const QMetaObject* meta = object->metaObject();
    for (Match match : {Match::Exact, Match::AnyCase}) {
        const int index = findStaticProperty(meta, name, match);
        if (index >= 0) {
            const QMetaProperty prop = meta->property(index);
            // A read-only match returns false at once, without trying dynamic properties or the
            // other pass.
            if (!prop.isWritable()) return false;
            QVariant converted = value;
            // Conversion is skipped for matching types or a QVariant-typed property; otherwise a
            // failed conversion refuses the write.
            if (converted.metaType() != prop.metaType() &&
                prop.metaType().id() != QMetaType::QVariant &&
                !converted.convert(prop.metaType())) {
                return false;
            }
            return prop.write(object, converted);
        }
        const QByteArray stored = findDynamicProperty(object, name, match);
        if (!stored.isEmpty()) {
            // Uses the stored spelling, so a case-insensitive match updates the existing property
            // instead of adding a second name.
            object->setProperty(stored.constData(), value);
            return true;
        }
    }
    return false;
}

}  // namespace mapedit
