#include "view/gfxrender3d.h"

#include <QThread>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "document/map.h"
#include "view/gfxlookup.h"
#include "view/gfxshade.h"

namespace mapedit {

namespace {

// Half the width of the camera plane at distance 1: a field of view of about 67 degrees.
constexpr double kPlane = 0.66;
// Objects stand this wide and high, in squares.
constexpr double kObjectSize = 0.5;

struct Vec {
    double x, y;
};

Vec DirectionOf(GfxFacing facing) {
    switch (facing) {
        case GfxFacing::North:
            return {0, -1};
        case GfxFacing::East:
            return {1, 0};
        case GfxFacing::South:
            return {0, 1};
        case GfxFacing::West:
            return {-1, 0};
    }
    return {0, -1};
}

// The wall of a square on the side a direction leaves it by (0 north, 1 south, 2 east, 3 west).
int WallToward(GfxFacing direction) {
    switch (direction) {
        case GfxFacing::North:
            return 0;
        case GfxFacing::South:
            return 1;
        case GfxFacing::East:
            return 2;
        case GfxFacing::West:
            return 3;
    }
    return 0;
}

bool EnterableAt(const Map& map, qint32 x, qint32 y, qint32 l) {
    const Sector* sector = map.Sectors().Find(map.SectorNameAt(map.SectorNameIndexAt(x, y, l)));
    return sector == nullptr || sector->CanEnter;
}

bool WallEnabled(const Map& map, qint32 x, qint32 y, qint32 l, int wall) {
    const WallSettingId id = map.WallSettingAt(x, y, l, wall);
    return id != 0 && map.WallSettingData(id).Enabled;
}

// The squares around the viewer, resolved once for the frame: squares x0..x0+n-1 and
// y0..y0+n-1, sector slot -1 off the map.
struct Neighbourhood {
    qint32 x0 = 0, y0 = 0;
    int n = 0;
    std::vector<int> sector;
    std::vector<int> wall[4];

    void Build(GfxLookup& lookup, const ViewerPos& at, int radius) {
        x0 = at.x - radius;
        y0 = at.y - radius;
        n = 2 * radius + 1;
        const size_t count = static_cast<size_t>(n) * n;
        sector.assign(count, -1);
        for (auto& w : wall) w.assign(count, GfxLookup::kNoWall);
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                const size_t k = static_cast<size_t>(j) * n + i;
                const qint32 x = x0 + i, y = y0 + j;
                sector[k] = lookup.SectorSlot(x, y, at.l);
                if (sector[k] < 0) continue;
                for (int w = 0; w < 4; ++w) wall[w][k] = lookup.WallSlot(x, y, at.l, w);
            }
        }
    }
    int Index(qint32 x, qint32 y) const {
        const qint32 i = x - x0, j = y - y0;
        if (i < 0 || j < 0 || i >= n || j >= n) return -1;
        return j * n + i;
    }
};

struct Frame {
    int W, H;
    double focal;  // pixels per square at distance 1
    double horizon;
    Vec pos, dir, plane;
    double fogDistance;
};

// The frame's pixels, reached without the image, which threads must not detach.
struct Pixels {
    uchar* bits;
    qsizetype stride;
    quint32* Row(int y) const { return reinterpret_cast<quint32*>(bits + stride * y); }
};

// What one pixel column shows of the wall its ray meets: rows y0 <= y < y1, nothing when y0
// equals y1.
struct WallSpan {
    int y0 = 0, y1 = 0;
    const GfxTexture* texture = nullptr;
    quint32 color = 0;  // flat, already shaded
    int u = 0, light = 256, fog = 0;
    double top = 0, lineHeight = 1;
};

// Casts one ray per pixel column of [c0, c1); the wall met is kept with its distance.
void CastWalls(const Frame& f, const ViewerPos& at, const Neighbourhood& near,
               const GfxLookup& lookup, int c0, int c1, WallSpan* spans, double* depth) {
    for (int c = c0; c < c1; ++c) {
        WallSpan& span = spans[c - c0];
        depth[c] = f.fogDistance;
        const double camX = 2.0 * (c + 0.5) / f.W - 1.0;
        const double rdx = f.dir.x + f.plane.x * camX, rdy = f.dir.y + f.plane.y * camX;
        const double deltaX = rdx == 0 ? 1e30 : std::abs(1.0 / rdx);
        const double deltaY = rdy == 0 ? 1e30 : std::abs(1.0 / rdy);
        const int stepX = rdx < 0 ? -1 : 1, stepY = rdy < 0 ? -1 : 1;
        // The viewer stands in the middle of its square: half a square to each edge.
        double sideX = 0.5 * deltaX, sideY = 0.5 * deltaY;
        qint32 mx = at.x, my = at.y;
        int hitWall = -1, holder = -1;
        bool acrossX = false;
        double distance = 0;
        while (true) {
            int wallA, wallB;
            qint32 nx = mx, ny = my;
            if (sideX < sideY) {
                distance = sideX;
                acrossX = true;
                nx += stepX;
                wallA = stepX > 0 ? 2 : 3;
                wallB = stepX > 0 ? 3 : 2;
            } else {
                distance = sideY;
                acrossX = false;
                ny += stepY;
                wallA = stepY > 0 ? 1 : 0;
                wallB = stepY > 0 ? 0 : 1;
            }
            if (distance > f.fogDistance) break;
            const int here = near.Index(mx, my);
            if (here < 0) break;
            const int a = near.wall[wallA][static_cast<size_t>(here)];
            if (lookup.Wall(a).Enabled) {
                hitWall = a;
                holder = here;
                break;
            }
            const int next = near.Index(nx, ny);
            if (next < 0 || near.sector[static_cast<size_t>(next)] < 0) break;
            const int b = near.wall[wallB][static_cast<size_t>(next)];
            if (lookup.Wall(b).Enabled) {
                hitWall = b;
                holder = next;
                break;
            }
            mx = nx;
            my = ny;
            if (acrossX) {
                sideX += deltaX;
            } else {
                sideY += deltaY;
            }
        }
        if (hitWall < 0) {
            span.y0 = span.y1 = 0;
            continue;
        }
        depth[c] = distance;
        const GfxWallLook& wall = lookup.Wall(hitWall);
        const int sectorSlot = near.sector[static_cast<size_t>(holder)];
        int light = sectorSlot >= 0 ? lookup.Sector(sectorSlot).Light : 256;
        if (acrossX) light = light * 205 / 256;  // east and west faces a little darker
        span.light = light;
        span.fog = GfxFogAmount(distance, f.fogDistance);
        span.lineHeight = f.focal / std::max(distance, 1e-6);
        span.top = f.horizon - 0.5 * span.lineHeight;
        span.y0 = std::clamp(static_cast<int>(std::ceil(span.top - 0.5)), 0, f.H);
        span.y1 =
            std::clamp(static_cast<int>(std::ceil(span.top + span.lineHeight - 0.5)), 0, f.H);
        span.texture = wall.Texture;
        if (!wall.Texture) {
            span.color = GfxShade(wall.Color, light, span.fog);
            continue;
        }
        double along = acrossX ? f.pos.y + distance * rdy : f.pos.x + distance * rdx;
        along -= std::floor(along);
        span.u = std::min(wall.Texture->Size - 1, static_cast<int>(along * wall.Texture->Size));
    }
}

// Floors, ceilings and walls of the columns [c0, c1), row by row, so each row's pixels are
// written in order: a wall's pixel where its column's span covers the row, else the floor or
// ceiling under the pixel.
void DrawColumns(const Frame& f, const Neighbourhood& near, const GfxLookup& lookup,
                 const WallSpan* spans, int c0, int c1, const Pixels& out) {
    const qint64 n = near.n;
    for (int py = 0; py < f.H; ++py) {
        quint32* row = out.Row(py);
        const bool floor = py + 0.5 > f.horizon;
        const double p = floor ? py + 0.5 - f.horizon : f.horizon - (py + 0.5);
        const double rowDistance = 0.5 * f.focal / p;
        const bool fogged = rowDistance > f.fogDistance;
        const int fog = fogged ? 256 : GfxFogAmount(rowDistance, f.fogDistance);
        // The world point of the first pixel centre and the step per pixel, in 16.16 fixed
        // point relative to the neighbourhood's corner (its first square spans x0 - 1 .. x0).
        // Whole steps from the first pixel, so any band of columns lands on the same points.
        const double camX0 = 1.0 / f.W - 1.0;
        const double wx = f.pos.x + rowDistance * (f.dir.x + f.plane.x * camX0) - (near.x0 - 1);
        const double wy = f.pos.y + rowDistance * (f.dir.y + f.plane.y * camX0) - (near.y0 - 1);
        const double step = rowDistance * 2.0 / f.W;
        const qint64 dfx = fogged ? 0 : std::llround(f.plane.x * step * 65536.0);
        const qint64 dfy = fogged ? 0 : std::llround(f.plane.y * step * 65536.0);
        qint64 fx = fogged ? 0 : std::llround(wx * 65536.0) + dfx * c0;
        qint64 fy = fogged ? 0 : std::llround(wy * 65536.0) + dfy * c0;
        for (int c = c0; c < c1; ++c, fx += dfx, fy += dfy) {
            const WallSpan& span = spans[c - c0];
            if (py >= span.y0 && py < span.y1) {
                if (!span.texture) {
                    row[c] = span.color;
                    continue;
                }
                const GfxTexture& texture = *span.texture;
                const int v = std::clamp(
                    static_cast<int>((py + 0.5 - span.top) / span.lineHeight * texture.Size), 0,
                    texture.Size - 1);
                row[c] = GfxShade(texture.At(span.u, v), span.light, span.fog);
                continue;
            }
            quint32 color = kGfxFogColor;
            const qint64 cx = fx >> 16, cy = fy >> 16;
            if (!fogged && cx >= 0 && cy >= 0 && cx < n && cy < n) {
                const int slot = near.sector[static_cast<size_t>(cy * n + cx)];
                if (slot >= 0) {
                    const GfxSectorLook& look = lookup.Sector(slot);
                    const GfxTexture* texture = floor ? look.Floor : look.Ceiling;
                    quint32 texel = floor ? look.FlatFloor : look.FlatCeiling;
                    if (texture) {
                        const int u = static_cast<int>((fx & 0xFFFF) >> (16 - texture->Shift));
                        const int v = static_cast<int>((fy & 0xFFFF) >> (16 - texture->Shift));
                        texel = texture->At(u, v);
                    }
                    color = GfxShade(texel, look.Light, fog);
                }
            }
            row[c] = color;
        }
    }
}

// An object as an upright picture facing the viewer, placed on the screen.
struct Billboard {
    double depth, across;
    int kind;
    const GfxTexture* picture;
    int light;
    double size, left, top;
    int x0, x1, y0, y1, fog;
};

// The objects around the viewer as pictures, far ones first. The pictures are fetched here,
// on the calling thread, since the picture source serves that thread only.
std::vector<Billboard> PlaceObjects(const Frame& f, const ViewerPos& at, const Neighbourhood& near,
                                    const GfxLookup& lookup, const GfxPictures& pictures,
                                    const GfxObjects& objects) {
    const std::vector<GfxObject> found =
        objects.ObjectsOn(at.l, QRect(near.x0, near.y0, near.n, near.n));
    std::vector<Billboard> boards;
    QHash<quint64, int> perSquare;
    const double invDet = 1.0 / (f.plane.x * f.dir.y - f.dir.x * f.plane.y);
    for (const GfxObject& object : found) {
        const int here = near.Index(object.X, object.Y);
        if (here < 0) continue;
        // Several objects on one square stand side by side.
        const int k = perSquare[(quint64(quint32(object.X)) << 32) | quint32(object.Y)]++;
        const double ox = object.X - 0.5 + (k % 3 - 1) * 0.25 * (k > 0);
        const double oy = object.Y - 0.5 + ((k / 3) % 3 - 1) * 0.25 * (k > 0);
        const double rx = ox - f.pos.x, ry = oy - f.pos.y;
        const double across = invDet * (f.dir.y * rx - f.dir.x * ry);
        const double ahead = invDet * (-f.plane.y * rx + f.plane.x * ry);
        if (ahead < 0.2 || ahead > f.fogDistance) continue;
        const GfxTexture* picture =
            pictures.ClassPicture(GfxClassKeyPrefix(object.Kind) + object.ClassName);
        const int slot = near.sector[static_cast<size_t>(here)];
        Billboard board{};
        board.depth = ahead;
        board.across = across;
        board.kind = object.Kind;
        board.picture = picture;
        board.light = slot >= 0 ? lookup.Sector(slot).Light : 256;
        board.size = kObjectSize * f.focal / board.depth;
        const double centreX = f.W / 2.0 * (1.0 + board.across / (kPlane * board.depth));
        board.left = centreX - board.size / 2;
        const double bottom = f.horizon + 0.5 * f.focal / board.depth;
        board.top = bottom - board.size;
        board.x0 = std::clamp(static_cast<int>(std::ceil(board.left - 0.5)), 0, f.W);
        board.x1 = std::clamp(static_cast<int>(std::ceil(board.left + board.size - 0.5)), 0, f.W);
        board.y0 = std::clamp(static_cast<int>(std::ceil(board.top - 0.5)), 0, f.H);
        board.y1 = std::clamp(static_cast<int>(std::ceil(bottom - 0.5)), 0, f.H);
        board.fog = GfxFogAmount(board.depth, f.fogDistance);
        boards.push_back(board);
    }
    std::sort(boards.begin(), boards.end(),
              [](const Billboard& a, const Billboard& b) { return a.depth > b.depth; });
    return boards;
}

// The objects' pixels in the columns [c0, c1), hidden behind nearer walls.
void DrawObjects(const std::vector<Billboard>& boards, const double* depth, int c0, int c1,
                 const Pixels& out) {
    for (const Billboard& board : boards) {
        for (int c = std::max(board.x0, c0); c < std::min(board.x1, c1); ++c) {
            if (depth[c] <= board.depth) continue;
            int u = 0;
            if (board.picture) {
                u = std::clamp(
                    static_cast<int>((c + 0.5 - board.left) / board.size * board.picture->Size), 0,
                    board.picture->Size - 1);
            }
            for (int py = board.y0; py < board.y1; ++py) {
                quint32 texel = GfxObjectColor(board.kind);
                if (board.picture) {
                    const int v = std::clamp(static_cast<int>((py + 0.5 - board.top) / board.size *
                                                              board.picture->Size),
                                             0, board.picture->Size - 1);
                    texel = board.picture->At(u, v);
                    if (qAlpha(texel) < 128) continue;
                }
                out.Row(py)[c] = GfxShade(texel, board.light, board.fog);
            }
        }
    }
}

// Threads that stay from frame to frame to draw bands: a frame at display rate cannot wait each
// time for new threads to be made and moved to an idle core.
class BandWorkers {
public:
    static BandWorkers& Shared() {
        static BandWorkers workers;
        return workers;
    }
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;
    ~BandWorkers() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    // Runs every job on the calling thread and up to `helpers` others, each job taken by the
    // first thread free, and returns when all are done. A caller that comes while another
    // frame is drawn runs its jobs alone.
    void Run(const std::vector<std::function<void()>>& jobs, size_t helpers) {
        std::unique_lock<std::mutex> frame(frame_, std::try_to_lock);
        if (jobs.size() < 2 || helpers == 0 || !frame.owns_lock()) {
            for (const auto& job : jobs) job();
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        while (threads_.size() < helpers) threads_.emplace_back([this] { Serve(); });
        jobs_ = &jobs;
        next_ = 0;
        pending_ = jobs.size();
        lock.unlock();
        wake_.notify_all();
        lock.lock();
        // The calling thread takes jobs too, so nothing waits for a helper that is slow to wake.
        while (next_ < jobs.size()) RunOne(lock);
        done_.wait(lock, [&] { return pending_ == 0; });
        jobs_ = nullptr;
    }

private:
    BandWorkers() = default;

    // Runs the next job with the lock released; called and returns with the lock held.
    void RunOne(std::unique_lock<std::mutex>& lock) {
        const std::function<void()>& job = (*jobs_)[next_++];
        lock.unlock();
        job();
        lock.lock();
        if (--pending_ == 0) done_.notify_all();
    }

    void Serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || (jobs_ && next_ < jobs_->size()); });
            if (stop_) return;
            RunOne(lock);
        }
    }

    std::mutex frame_;  // held while a frame's jobs run
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    const std::vector<std::function<void()>>* jobs_ = nullptr;
    size_t next_ = 0, pending_ = 0;
    bool stop_ = false;
};

// Everything but the mini map in the columns [c0, c1); bands of columns share nothing they
// write, so each may run on a thread of its own.
void DrawBand(const Frame& f, const ViewerPos& at, const Neighbourhood& near,
              const GfxLookup& lookup, const std::vector<Billboard>& boards, int c0, int c1,
              double* depth, const Pixels& out) {
    std::vector<WallSpan> spans(static_cast<size_t>(c1 - c0));
    CastWalls(f, at, near, lookup, c0, c1, spans.data(), depth);
    DrawColumns(f, near, lookup, spans.data(), c0, c1, out);
    DrawObjects(boards, depth, c0, c1, out);
}

// The walls around the viewer seen from above, in the top-left corner, the viewer a yellow
// mark with a tip toward where it looks.
void DrawMiniMap(const ViewerPos& at, const Neighbourhood& near, const GfxLookup& lookup,
                 QImage& out) {
    constexpr int kRadius = 5;
    constexpr int kSquares = 2 * kRadius + 1;
    const int cell = std::max(2, std::min(out.width(), out.height()) / 3 / kSquares);
    const int margin = 4;
    const int side = cell * kSquares;
    GfxFill(out, margin - 1, margin - 1, margin + side + 1, margin + side + 1, 0xFF000000u);
    const int line = std::max(1, cell / 6);
    for (int j = 0; j < kSquares; ++j) {
        for (int i = 0; i < kSquares; ++i) {
            const int k = near.Index(at.x - kRadius + i, at.y - kRadius + j);
            const int left = margin + i * cell, top = margin + j * cell;
            if (k < 0 || near.sector[static_cast<size_t>(k)] < 0) continue;
            const GfxSectorLook& look = lookup.Sector(near.sector[static_cast<size_t>(k)]);
            GfxFill(out, left, top, left + cell, top + cell,
                    look.Floor ? look.Floor->Average : look.FlatFloor);
            for (int w = 0; w < 4; ++w) {
                const GfxWallLook& wall = lookup.Wall(near.wall[w][static_cast<size_t>(k)]);
                if (!wall.Enabled) continue;
                switch (w) {
                    case 0:
                        GfxFill(out, left, top, left + cell, top + line, wall.Color);
                        break;
                    case 1:
                        GfxFill(out, left, top + cell - line, left + cell, top + cell, wall.Color);
                        break;
                    case 2:
                        GfxFill(out, left + cell - line, top, left + cell, top + cell, wall.Color);
                        break;
                    case 3:
                        GfxFill(out, left, top, left + line, top + cell, wall.Color);
                        break;
                }
            }
        }
    }
    const int centre = margin + kRadius * cell;
    const int inset = cell / 4;
    constexpr quint32 kViewer = 0xFFFFFF00u;
    GfxFill(out, centre + inset, centre + inset, centre + cell - inset, centre + cell - inset,
            kViewer);
    const Vec d = DirectionOf(at.facing);
    const int tipX = centre + cell / 2 + static_cast<int>(d.x * cell / 2);
    const int tipY = centre + cell / 2 + static_cast<int>(d.y * cell / 2);
    GfxFill(out, tipX - line, tipY - line, tipX + line, tipY + line, kViewer);
}

}  // namespace

GfxFacing TurnedLeft(GfxFacing facing) {
    return static_cast<GfxFacing>((static_cast<int>(facing) + 3) % 4);
}

GfxFacing TurnedRight(GfxFacing facing) {
    return static_cast<GfxFacing>((static_cast<int>(facing) + 1) % 4);
}

GfxFacing Opposite(GfxFacing facing) {
    return static_cast<GfxFacing>((static_cast<int>(facing) + 2) % 4);
}

ViewerPos Stepped(const ViewerPos& from, GfxFacing direction) {
    ViewerPos to = from;
    const Vec d = DirectionOf(direction);
    to.x += static_cast<qint32>(d.x);
    to.y += static_cast<qint32>(d.y);
    return to;
}

bool CanMove(const Map& map, const ViewerPos& from, GfxFacing direction) {
    if (!map.Contains(from.x, from.y, from.l)) return false;
    const ViewerPos to = Stepped(from, direction);
    if (!map.Contains(to.x, to.y, to.l)) return false;
    if (WallEnabled(map, from.x, from.y, from.l, WallToward(direction))) return false;
    if (WallEnabled(map, to.x, to.y, to.l, WallToward(Opposite(direction)))) return false;
    return EnterableAt(map, to.x, to.y, to.l);
}

bool CanChangeLevel(const Map& map, const ViewerPos& from, int delta) {
    const qint32 l = from.l + delta;
    if (delta == 0 || !map.Contains(from.x, from.y, l)) return false;
    return EnterableAt(map, from.x, from.y, l);
}

void Render3D(const Map& map, const GfxPictures& pictures, const ViewerPos& at, QImage& out,
              const Render3DOptions& options) {
    if (out.isNull()) return;
    if (out.format() != QImage::Format_RGB32) out = QImage(out.size(), QImage::Format_RGB32);
    if (!map.Contains(at.x, at.y, at.l)) {
        out.fill(kGfxFogColor);
        return;
    }
    GfxLookup lookup(map, pictures);
    const GfxSectorLook& here = lookup.Sector(lookup.SectorSlot(at.x, at.y, at.l));
    Frame f;
    f.W = out.width();
    f.H = out.height();
    f.focal = f.W / 2.0 / kPlane;
    f.horizon = f.H / 2.0;
    f.pos = {at.x - 0.5, at.y - 0.5};
    f.dir = DirectionOf(at.facing);
    f.plane = {-f.dir.y * kPlane, f.dir.x * kPlane};
    f.fogDistance = here.FogDistance;

    Neighbourhood near;
    // The mini map shows five squares around the viewer, however short the view.
    near.Build(lookup, at, std::max(6, static_cast<int>(std::ceil(f.fogDistance)) + 1));
    std::vector<Billboard> boards;
    if (options.Objects) boards = PlaceObjects(f, at, near, lookup, pictures, *options.Objects);

    std::vector<double> depth(static_cast<size_t>(f.W));
    // A band of columns is at least this wide: narrower ones cost more to start than they
    // save. Each thread gets a few bands, taken as it comes free, so a thread whose columns
    // hold more floor or pictures than another's does not keep the others waiting.
    constexpr int kMinBand = 64;
    constexpr int kBandsPerThread = 4;
    const int threads =
        std::clamp(options.Threads > 0 ? options.Threads : QThread::idealThreadCount(), 1,
                   f.W / kMinBand + 1);
    const int perThread = threads > 1 ? kBandsPerThread : 1;
    const int bands = std::clamp(std::min(threads * perThread, f.W / kMinBand), 1, f.W);
    // Detached here, once, so the threads below only write into the image's own pixels.
    const Pixels pixels{out.bits(), out.bytesPerLine()};
    std::vector<std::function<void()>> jobs;
    jobs.reserve(static_cast<size_t>(bands));
    for (int band = 0; band < bands; ++band) {
        const int c0 = f.W * band / bands, c1 = f.W * (band + 1) / bands;
        jobs.emplace_back(
            [&, c0, c1] { DrawBand(f, at, near, lookup, boards, c0, c1, depth.data(), pixels); });
    }
    BandWorkers::Shared().Run(jobs, static_cast<size_t>(threads - 1));
    if (options.MiniMap) DrawMiniMap(at, near, lookup, out);
}

}  // namespace mapedit
