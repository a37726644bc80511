#pragma once

// The geometry file of the current format: the squares and walls in a compact binary layout of
// our own (see docs/formats.md): header, string table, three tables of distinct values, one
// run-length coded index column per square property, CRC-32.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace mapedit {

class Map;
class Progress;
class ProgressMeter;
struct MapStorage;

namespace GeometryFile {

// Reads the geometry file at path into the squares of map, which CreateSquares made. False,
// with the reason naming the file in *error, and the map exactly as it was, when the file
// cannot be read or is refused: the new squares are read into storage of their own and take
// the place of the old ones only at the end.
// Both report to progress, when given, and let it process events on the way; the map must not
// change meanwhile.
bool Load(Map& map, const QString& path, QString* error = nullptr, Progress* progress = nullptr);
// Writes the squares of map. False, with the reason in *error and the old file untouched, when
// the map has no squares or the file cannot be written.
bool Save(const Map& map, const QString& path, QString* error = nullptr,
          Progress* progress = nullptr);

// ---- The steps of Load and Save, each on bytes in memory ----

// The columns, in the file's order: sector names, square texts, walls 0 to 3.
inline constexpr int kColumns = 6;

// Why a file's frame is refused: too short, another magic, layout version or flags, a wrong
// checksum. nullopt when it is right. meter follows the checksum.
std::optional<QString> CheckFrame(const QByteArray& file, ProgressMeter& meter);

// Where a streamed decoder's bytes come from, in order: Fill copies up to n of the next bytes
// to `to` and returns how many (0 or less: none are left or the read failed).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual qsizetype Fill(char* to, qsizetype n) = 0;
};

// Decodes what follows the magic, version and flags into new squares of a map's dimensions,
// one step at a time in the file's order. A step that fails leaves the reason, with the byte
// where the damage was found, in Error(); the steps after it are not to be run.
class Decoder {
public:
    // Reads bytes [from, end): the position names a byte of bytes, which must outlive this.
    Decoder(const QByteArray& bytes, qsizetype from, qsizetype end, qint32 countX, qint32 countY,
            qint32 countL);
    // Reads bytes [from, end) of a file from source, whose first `from` bytes were read
    // already, a window at a time, so the whole file is never held at once.
    Decoder(ByteSource& source, qsizetype from, qsizetype end, qint32 countX, qint32 countY,
            qint32 countL);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    bool ReadDimensions();  // they must be the map's
    bool ReadStrings();
    bool ReadSectorNames();
    bool ReadSquareTexts();
    bool ReadWalls();
    // Column 0 to kColumns - 1, in order; meter counts its squares.
    bool ReadColumn(int column, ProgressMeter& meter);
    bool ReadEnd();  // no bytes may be left

    const QString& Error() const;
    std::unique_ptr<MapStorage> TakeSquares();

private:
    struct State;
    std::unique_ptr<State> d_;
};

// Encodes squares in the file's layout, all but the checksum, one step at a time.
class Encoder {
public:
    explicit Encoder(const MapStorage& squares);
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // Finds the table entries the columns use, in order of first use; meter counts columns.
    void MarkUsed(ProgressMeter& meter);
    // The same, quicker where a table is small: its columns are read only as far as the last
    // first use the table's counts lead to expect, and runs are passed over sixteen at a time.
    // A count that falls short of what the columns hold shows as Missed() once they are written.
    void NumberAhead(ProgressMeter& meter);
    // The header and the four tables: only the entries in use, every text once.
    void WriteTables();
    // The columns go to sink in pieces as they are encoded, not into Columns(). The sink's
    // false stops the writing.
    void StreamColumnsTo(std::function<bool(const char*, qsizetype)> sink);
    // Column 0 to kColumns - 1, in order; meter counts its squares. False once the sink failed.
    bool WriteColumn(int column, ProgressMeter& meter);
    // Hands the last piece of the columns to the sink; false when the sink failed.
    bool FinishColumns();
    // A column held an entry NumberAhead did not find: what was written is not the file.
    bool Missed() const;
    // The file so far: the tables, then the columns (in that order whichever came first).
    const QByteArray& Bytes() const;
    const QByteArray& Tables() const;
    const QByteArray& Columns() const;

private:
    struct State;
    std::unique_ptr<State> d_;
};

}  // namespace GeometryFile

}  // namespace mapedit
