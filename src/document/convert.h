#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "document/filereplacement.h"

namespace mapedit {

class Prompter;
class Progress;

// Maps written by earlier versions of the editor are brought to the current format "1.25" one
// version step at a time: before 1.1 -> 1.1 -> 1.2 -> 1.25. Each step writes its new files next
// to the old ones first and replaces them only when all are written, so a step that fails leaves
// the map in its old version with its files as they were. The backups ".bak" and ".bak.v1.1" are
// kept for the user and never deleted.

// A damaged item that a converter skipped or read as a default.
struct ConversionWarning {
    QString file;
    int line = 0;  // 1-based; 0 when it concerns the whole file
    QString text;
    // "file:line: text" (without ":line" when line is 0).
    QString toString() const;
};

// What a converter needs from its caller: the user (questions and notes), the progress bar and a
// list that collects the warnings.
struct ConversionContext {
    ConversionContext(Prompter& p, Progress& pr, std::vector<ConversionWarning>& w)
        : prompter(p), progress(pr), warnings(w) {}
    Prompter& prompter;
    Progress& progress;
    std::vector<ConversionWarning>& warnings;
    // Set by ConvertToCurrent: a step then leaves its committed files undoable in `committed`,
    // and the runner keeps them once the map reads as one version further, or undoes them.
    bool holdCommit = false;
    std::unique_ptr<FileReplacement> committed;
    // Folders a held step made (the map folder of a map before 1.1); the runner removes them
    // again when it undoes the step.
    QStringList madeFolders;
};

// Puts a step's files in place (held for the runner when ctx.holdCommit is set).
bool CommitStep(std::unique_ptr<FileReplacement> files, ConversionContext& ctx, QString* error);

struct ConversionResult {
    bool ok = false;
    QString message;  // why the step failed, naming the file; empty on success

    static ConversionResult success() { return {true, {}}; }
    static ConversionResult failure(const QString& why) { return {false, why}; }
};

// Format before 1.1 -> 1.1: splits the info file into the map-wide lines and a geometry file
// (map folder / name / name.dat) with the sector and square sections; flags become "1"/"0".
// The old info file is kept as name.bak next to it.
ConversionResult ConvertPre11(const QString& infoFile, ConversionContext& ctx);

// 1.1 -> 1.2: reads the text geometry into a map and writes it in the current layout; the
// sectors move into the info file, which gets "[General]" and "Version=1.2". The old geometry
// file is kept as geoFile + ".bak.v1.1".
ConversionResult Convert11To12(const QString& geoFile, const QString& infoFile,
                               ConversionContext& ctx);

// 1.2 -> 1.25: writes the package file, gives every object file its kind letter ("h", "c",
// "i", "s") and writes "Version=1.25".
ConversionResult Convert12To125(const QString& geoFile, const QString& infoFile,
                                const QString& mapName, ConversionContext& ctx);

// The step that brings a map one version further, in the order the steps run.
enum class ConversionStep { Pre11, From11, From12, None };

// The step for a stored "Version" value, compared without the blanks around it: "1.25" none,
// "1.2" and "1.1" their own step, anything else (no value included) 1.1 when the geometry file
// exists, else the format before 1.1.
ConversionStep ConversionStepFor(const QString& version, bool geoFileExists);
bool IsCurrentMapVersion(const QString& version);

// True when the file starts with the magic of the current geometry layout: such a file is never
// read as an older format.
bool IsCurrentGeometryFile(const QString& geoFile);

// The stored "Version" of an info file (first "Version=" line, sections ignored; "" if none).
QString StoredMapVersion(const QString& infoFile);
ConversionStep StoredConversionStep(const QString& infoFile, const QString& geoFile);

// Runs one step on the map with these files. None does nothing and succeeds.
ConversionResult RunConversionStep(ConversionStep step, const QString& infoFile,
                                   const QString& geoFile, const QString& mapName,
                                   ConversionContext& ctx);

// Called around each step by ConvertToCurrent. The map opener asks before and confirms after
// every step; the batch conversion leaves both empty.
struct ConversionHooks {
    // version is the stored "Version" text; false declines the step and stops.
    std::function<bool(ConversionStep step, const QString& version)> beforeStep;
    std::function<void(ConversionStep step)> afterStep;
};

struct ConversionRun {
    enum class Outcome {
        AlreadyCurrent,  // nothing to do
        Converted,       // one or more steps ran and the map is current now
        Declined,        // beforeStep said no; the map is as it was before that step
        Failed,          // a step failed or left the stored version where it was
    };
    Outcome outcome = Outcome::AlreadyCurrent;
    int stepsRun = 0;
    QString message;  // why it failed
};

// Runs the steps until the map is current. A step that did not move the stored version on is
// never repeated: the run stops there with Failed. A run that fails (a step refused the map, a
// full disk) takes back every step it made, so the map is left as it was found; a declined step
// keeps the steps before it.
ConversionRun ConvertToCurrent(const QString& infoFile, const QString& geoFile,
                               const QString& mapName, ConversionContext& ctx,
                               const ConversionHooks& hooks = {});

}  // namespace mapedit
