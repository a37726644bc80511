// The export on maps built from arbitrary bytes: squares get sector names, texts and walls from
// the input (line breaks and characters Windows-1252 cannot hold included). A written file must
// have exactly eleven lines per square that say what the map holds; a refused export must leave
// the file that was there untouched.

#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>

#include "document/exportmap.h"
#include "document/map.h"
#include "toolkit/progress.h"
#include "toolkit/textcodec.h"

using namespace mapedit;

namespace {

QString outputPath() {
    const QString dir =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return dir + QStringLiteral("/mapedit-export-fuzz-%1.2xe").arg(static_cast<qint64>(getpid()));
}

// The output file, removed when the fuzzer ends.
struct OutputFile {
    explicit OutputFile(QString p) : path(std::move(p)) {}
    ~OutputFile() { QFile::remove(path); }
    QString path;
};

// Takes the input a few bytes at a time; an exhausted input gives zeros and empty texts.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    QString text() {
        const size_t length = byte() % 8;
        QByteArray bytes;
        for (size_t i = 0; i < length && pos_ < size_; ++i) {
            bytes += static_cast<char>(data_[pos_++]);
        }
        // Now and then a character the export's code page cannot hold.
        QString out = TextCodec::decode(bytes);
        if (!out.isEmpty() && (byte() & 0x80)) out += QChar(0x0151);
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

QByteArray line(const QString& text) {
    return TextCodec::encode(text) + "\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    Map map;
    map.SetCountX(1 + in.byte() % 4);
    map.SetCountY(1 + in.byte() % 4);
    map.SetCountL(1 + in.byte() % 2);
    if (!map.CreateSquares(1)) std::abort();

    QByteArray expected;
    bool lineBreak = false;
    for (int l = 1; l <= map.CountL(); ++l) {
        for (int y = 1; y <= map.CountY(); ++y) {
            for (int x = 1; x <= map.CountX(); ++x) {
                Square square = map.Square(x, y, l);
                if (in.byte() & 1) {
                    square.SetSector(in.text());
                    square.SetLabel(in.text());
                    square.SetScript(in.text());
                }
                for (int i = 0; i < 4; ++i) {
                    const uint8_t how = in.byte();
                    if (how & 1) square.Wall(i).SetEnabled(how & 2);
                    if (how & 4) square.Wall(i).SetTexture(in.text());
                }
                const auto hasBreak = [](const QString& t) {
                    return t.contains(u'\r') || t.contains(u'\n');
                };
                lineBreak = lineBreak || hasBreak(square.Sector()) || hasBreak(square.Label()) ||
                            hasBreak(square.Script());
                expected += line(square.Sector()) + line(square.Label()) + line(square.Script());
                for (int i = 0; i < 4; ++i) {
                    lineBreak = lineBreak || hasBreak(square.Wall(i).Texture());
                    expected += line(square.Wall(i).Texture()) +
                                (square.Wall(i).Enabled() ? "1\r\n" : "0\r\n");
                }
            }
        }
    }

    static const OutputFile output(outputPath());
    const QByteArray before = "old export\r\n";
    {
        QFile file(output.path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(before) != before.size()) {
            std::abort();
        }
    }
    NoProgress progress;
    QString error;
    const bool written = WriteExportFile(map, output.path, progress, &error);
    QFile file(output.path);
    if (!file.open(QIODevice::ReadOnly)) std::abort();
    const QByteArray after = file.readAll();
    if (written) {
        if (lineBreak || after != expected) std::abort();
    } else if (!lineBreak || error.isEmpty() || after != before) {
        std::abort();
    }
    return 0;
}
