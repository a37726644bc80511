#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace mapedit {

class Prompter;
class SettingsStore;

// The file and text services of the toolkit. Everything that needs neither the user nor the
// settings is static; the suppressible messages and busy notes go through the Prompter and the
// SettingsStore given to the constructor.
//
// Text files are decoded and encoded with TextCodec (Windows-1252); every write is atomic and
// reports failure with false, leaving the old file untouched. A text the code page cannot hold
// is such a failure (TextCodec::refusal), never a file with "?" in its place.
class FileTools {
public:
    FileTools(Prompter& prompter, SettingsStore& settings);

    // --- Files and folders ---
    static bool FileExists(const QString& path);  // a file (not a folder) is there
    static bool FolderExists(const QString& path);
    // The folder exists afterwards, parents included; false when it cannot be made.
    static bool EnsureDirectory(const QString& path);

    // The whole file as text; empty text (and *ok false) when it is missing or unreadable.
    static QString ReadWholeFile(const QString& path, bool* ok = nullptr);
    // Creates or replaces the file with the text as it is (no line-end conversion).
    static bool WriteWholeFile(const QString& path, const QString& text);
    // Lines as TextCodec::splitLines counts them; 0 for a missing file.
    static int CountLines(const QString& path);

    // Plain key=value files without sections (class files, object files): see
    // IniFile::flatValue. The value comes back as written, blanks included.
    static QString ReadFileValue(const QString& file, const QString& key, const QString& fallback);
    // Replaces that line, keeping all others byte for byte, or appends "key=value" CR LF.
    // A missing file is created; a missing folder is a failure.
    static bool WriteFileValue(const QString& file, const QString& key, const QString& value);

    // INI files with the rules of IniFile. A key that is not there, in a missing or unreadable
    // file too, reads as the fallback without its trailing spaces (leading ones kept).
    static QString ReadIniValue(const QString& file, const QString& section, const QString& key,
                                const QString& fallback);
    // Never rewrites a file it could not read; a missing file is created, a missing folder fails.
    static bool WriteIniValue(const QString& file, const QString& section, const QString& key,
                              const QString& value);

    // Copies through a temporary file next to the target, so an overwrite that fails keeps the
    // old target. False when the target exists and overwrite is false, or on any failure.
    static bool CopyFile(const QString& from, const QString& to, bool overwrite);
    static bool DuplicateFile(const QString& from, const QString& to, bool overwrite);
    // Renames (replacing the target atomically when overwrite is true); across file systems it
    // copies and then removes the source. A folder can be renamed but never replaces anything.
    // Both folders are forced to disk before it returns. False with errno set on failure.
    static bool MoveFile(const QString& from, const QString& to, bool overwrite);
    // Removes a file (never a folder) and forces its folder to disk; false with errno set.
    static bool RemoveFile(const QString& path);

    // --- Path texts; "/" and "\" both separate ---
    static QString FileNameOf(const QString& path);   // name with extension
    static QString FolderOf(const QString& path);     // without trailing separator; "/" for root
    static QString ExtensionOf(const QString& path);  // after the name's last dot, without it

    // --- Texts ---
    // Without the first (last) n characters; n beyond the text gives "", n <= 0 the text.
    static QString TextAfter(const QString& text, int n);
    static QString CutRight(const QString& text, int n);
    // An integer text ("7", "-7", "+7") widened with zeros after its sign to width characters
    // ("007", "-07"); wider text and any text that is not an integer come back unchanged.
    // Widths above 1024 count as 1024.
    static QString PadNumber(const QString& text, int width);

    // Splits text at separator. A quote character starts and ends a protected stretch in which
    // separators do not split; the quote characters themselves are dropped, and a quote left
    // open protects the rest of the text. With trim, blanks (space, tab) at the ends of each
    // field are dropped, except blanks inside quotes. maxFields > 0 limits the number of fields,
    // the last one taking the rest of the text unsplit; 0 means no limit. Empty text gives no
    // fields. Field 1 of a file's description is element 0 of the list.
    static QStringList SplitFields(const QString& text, const QString& separator, bool trim,
                                   int maxFields = 0, QChar quote = QChar());

    // True when the name cannot be one file name on either platform: empty, longer than
    // kMaxNameBytes bytes in UTF-8, a separator or one of : * ? " < > |, a control character, a
    // trailing dot or blank ("." and ".." too), or a device name (CON, PRN, AUX, NUL, COM1-9,
    // LPT1-9) with or without an extension.
    static bool IsInvalidFileName(const QString& name);
    // A name that stays inside the folder it is looked up in: not empty, not "." or "..", no
    // separator and no NUL. Weaker than the check above: for names read from files that only
    // have to be found, not created.
    static bool IsPlainName(const QString& name);
    // A file name holds at most 255 bytes; the editor adds up to 32 to a name it is given (the
    // longest: a geometry file's backup ".dat.bak.v1.1" with a temporary file's ".new-" suffix,
    // 25 bytes), so a longer name would pass here and then fail at the first save.
    static constexpr int kMaxNameBytes = 255 - 32;
    // A map name also has to fit the Windows-1252 files that name it (the package file): true
    // as well for a name with a character that code page cannot hold.
    static bool IsInvalidMapName(const QString& name);
    static int BoolToInt(bool flag) { return flag ? 1 : 0; }

    // Names (not paths) of the files in folder matching pattern ("*" and "?", any case; "*.*"
    // matches every name), sorted by name without regard to case; empty for a missing folder.
    static QStringList ListFiles(const QString& folder, const QString& pattern);
    // folder + "/" + name, or, when nothing of that name is there, the entry of folder whose
    // name differs from it only in case (the first in name order): maps made on a platform that
    // ignores case may name their files "BURG.INF". folder empty: the working folder, and the
    // result has no folder part.
    static QString FindAnyCase(const QString& folder, const QString& name);
    // The wildcard match used by ListFiles and FileSeek.
    static bool MatchesPattern(const QString& name, const QString& pattern);

    // --- The user ---
    // Shows text unless the user silenced key before (then returns MsgAnswer::Ok at once); when
    // the user silences it now, the key is remembered under application "OrvoEngine", section
    // "SilencedMessages". Returns the answer.
    int ShowMessageOnce(const QString& key, const QString& text, int style, const QString& title);
    int ShowBusyNote(const QString& text);
    void CloseBusyNote(int handle);

    // The standard caption texts: 107 is the application's title; other numbers give "".
    static QString GetText(int number);

private:
    Prompter& prompter_;
    SettingsStore& settings_;
};

}  // namespace mapedit
