#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <functional>

namespace mapedit {

// The main of a benchmark of windows or pictures: the registered benchmarks run inside an
// application on the offscreen platform (unless QT_QPA_PLATFORM names another). beforeExit
// drops what the benchmarks kept while the application still exists.
inline int RunBenchmarksInApplication(int argc, char** argv,
                                      const std::function<void()>& beforeExit = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit) beforeExit();
    return 0;
}

}  // namespace mapedit
