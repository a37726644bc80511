#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>

#include "support/printing.h"

namespace mapedit::test {

// Arguments and expected outputs are written "like this"_s.
inline QString operator""_s(const char* text, std::size_t size) {
    return QString::fromUtf8(text, static_cast<qsizetype>(size));
}

// What a run of the built program gave: its exit code (-1 when it crashed or hung) and what it
// wrote to standard output and standard error.
struct ProgramResult {
    int code = -1;
    QString out;
    QString err;
};

// Where a run takes place; empty: the test's own working folder and configuration.
struct ProgramPlace {
    QString workingDir = {};
    QString configDir = {};  // given to the program as MAPEDIT_CONFIG_DIR
};

// Runs the built program the way a script does: no display and nothing on standard input.
ProgramResult RunProgram(const QStringList& args, const ProgramPlace& place = {});

}  // namespace mapedit::test
