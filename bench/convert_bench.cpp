// Converting a map from before 1.1 all the way to the current format, as the batch conversion
// does it (no questions): the split of the info file, the 1.1 reader with the map it fills and
// the geometry it writes, and the last step's package file and version.
//
//   convert_bench                                      every size
//   convert_bench --benchmark_filter=ConvertToCurrent/16   the small size only

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "document/convert.h"
#include "toolkit/progress.h"
#include "toolkit/prompter.h"

namespace {

using namespace mapedit;

// n x n x 2 squares, each with four wall lines and a sector, and four sectors with flags: the
// text an info file from before 1.1 holds.
QByteArray Pre11Map(int n) {
    QByteArray text;
    text.reserve(qsizetype(n) * n * 2 * 110);
    text += "countx=" + QByteArray::number(n) + "\r\ncounty=" + QByteArray::number(n) +
            "\r\ncountl=2\r\ntitle=Benchmark\r\nallowtravel=True\r\n";
    for (int s = 0; s < 4; ++s) {
        text += "[sector:s" + QByteArray::number(s) +
                "]\r\ntitle=Sektor\r\nbottom=gras\r\ncanenter=True\r\nissecret=False\r\n"
                "weatherrain=3\r\n";
    }
    for (int l = 1; l <= 2; ++l) {
        for (int y = 1; y <= n; ++y) {
            for (int x = 1; x <= n; ++x) {
                text += "[L" + QByteArray::number(l) + "_Y" + QByteArray::number(y) + "_X" +
                        QByteArray::number(x) + "]\r\n";
                text += (x + y) % 3 == 0 ? "wall1.enabled=True\r\n" : "wall1.enabled=False\r\n";
                text += x % 2 == 0 ? "wall2.enabled=True\r\n" : "wall2.enabled=False\r\n";
                text += "wall3.color=" + QByteArray::number((x * 7 + y) % 5 * 255) + "\r\n";
                text += "wall4.thickness=" + QByteArray::number(1 + y % 3) + "\r\n";
                text += "sector=s" + QByteArray::number((x / 16 + y / 16) % 4) + "\r\n";
            }
        }
    }
    return text;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void ConvertToCurrent(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const QByteArray map = Pre11Map(n);
    QTemporaryDir dir;
    const QString info = dir.path() + QStringLiteral("/Bench.inf");
    const QString geo = dir.path() + QStringLiteral("/Bench/Bench.dat");
    ScriptedPrompter prompter;  // answers the backup note; records it, which costs nothing
    NoProgress progress;
    std::vector<ConversionWarning> warnings;
    ConversionContext ctx{prompter, progress, warnings};

    for (auto _ : state) {
        state.PauseTiming();
        QDir(dir.path() + QStringLiteral("/Bench")).removeRecursively();
        if (!WriteFile(info, map)) state.SkipWithError("cannot write the map");
        prompter.clear();
        state.ResumeTiming();

        const ConversionRun run = ConvertToCurrent(info, geo, QStringLiteral("Bench"), ctx);
        if (run.outcome != ConversionRun::Outcome::Converted || !warnings.empty()) {
            state.SkipWithError(run.message.toStdString().c_str());
            break;
        }
    }
    state.counters["squares"] = double(n) * n * 2;
    state.counters["lines"] = double(n) * n * 2 * 6;
}

BENCHMARK(ConvertToCurrent)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
