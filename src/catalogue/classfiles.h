#pragma once

#include <QString>
#include <optional>
#include <span>

#include "catalogue/classcatalogue.h"

namespace mapedit {

class Prompter;
class SettingsStore;
struct ModMapEdit;

// What the browser knows of a kind beyond the catalogue's KindInfo.
struct BrowserKindInfo {
    ClassKind kind;
    const char* rootText;      // the tree's root node (UTF-8)
    const char* rootKey;       // its key; a class node's kind is its parent's key
    const char* defaultImage;  // small picture a child starts with
    const char* objectFolder;  // placed objects of the kind live in this map folder; "" none
    const char* idKey;         // their id setting; "" none
};

const BrowserKindInfo& BrowserKind(ClassKind kind);
// All six, in the browser's order.
std::span<const BrowserKindInfo> BrowserKinds();
std::optional<ClassKind> KindOfRootKey(const QString& rootKey);
// Humans, creatures, items and sprites: classes with settings that can be placed on a map.
inline bool IsPlaceable(ClassKind kind) {
    return kind != ClassKind::Bottom && kind != ClassKind::Ceiling;
}

// What the class-file operations need from the catalogue they change.
class ClassFilesHost {
public:
    virtual ~ClassFilesHost() = default;
    // The text of a new class file; kindLetter is "h", "c", "i" or "s".
    virtual QString NewClassFileText(const QString& kindLetter, const QString& key) = 0;
    // A class file was created, copied or deleted.
    virtual void OnClassesChanged() = 0;
    // Inside the engine: the engine's folder for a kind ("HClasses"); empty when it has none.
    virtual QString PackageDefaultDir(const QString& kindFolder) = 0;
};

// New, copy and delete of class files, with every question to the user. Names the user types
// are checked before anything is written, so no file is ever made outside the class folder;
// every write is atomic and a failure is reported with its reason, never as success.
class ClassFiles {
public:
    ClassFiles(const ModMapEdit& state, Prompter& prompter, SettingsStore& settings,
               ClassFilesHost& host);

    // "Neue ...klasse", index 0 humans, 1 creatures, 2 items, 3 sprites. True when a class file
    // was written.
    bool NewClass(int index);
    // "Klasse kopieren..." on the class shown as nodeText whose file is file.
    bool CopyClass(ClassKind kind, const QString& nodeText, const QString& file);
    // "Klasse löschen".
    bool DeleteClass(const QString& nodeText, const QString& file);

    // Why a typed class name cannot name a class file with that prefix; empty when it can.
    // The name is taken as typed: callers trim it first.
    static QString ClassNameProblem(const QString& name, const QString& filePrefix);

private:
    // The name typed, trimmed; nullopt when the answer was empty or the name was refused (the
    // user has been told).
    std::optional<QString> AskName(const QString& prompt, const QString& title,
                                   const QString& filePrefix);
    // "what", then "path: reason" on a line of its own.
    void Fail(const QString& what, const QString& path, const QString& reason,
              const QString& title);

    const ModMapEdit& state_;
    Prompter& prompter_;
    SettingsStore& settings_;
    ClassFilesHost& host_;
};

}  // namespace mapedit
