// The two-colour job. A stored row holds L bytes, bit 7 of byte 0 the leftmost pixel,
// 1 = white. Rotation 0 and 180 expand a row to one byte (0 or 1) per pixel, merge the
// rows a shrinking print passes over, sample it to the dots and pack it again; rotation
// 90 and 270 collect one byte of a byte column per printed dot and turn eight collected
// bytes into eight printed rows at once. The channel inverts the bytes of two-colour
// pictures, so a white pixel prints no dot.
#include "print/two_colour_print.h"

#include <algorithm>
#include <cstring>

#include "core/image_records.h"
#include "core/settings.h"
#include "display/display_modes.h"
#include "display/xmem_store.h"
#include "platform/video.h"
#include "print/job_parts.h"
#include "print/job_screen.h"
#include "print/page_frame.h"
#include "print/print_job.h"
#include "print/printer_channel.h"
#include "print/printer_models.h"
#include "print/source_rows.h"

namespace {

constexpr int kTransposeRows = 8;
constexpr int kTransposeBytes = 600;   // 4,800 dots: 8 inches at 600 dpi

struct MonoJob {
    int16_t* store = nullptr;
    int width = 0, height = 0, lineBytes = 0;
    int rotation = 0;
    int foreground = 2;        // BwForeground: 0 black, 1 white, 2 none
    bool merging = false;      // foreground given and the print shrinks
    PrintGeometry g;
    size_t rowBytes = 0;       // size of each working row
    JobBuffers buffers;
    uint8_t* x = nullptr;      // the expanded row, later the packed row; collected bytes
    uint8_t* y = nullptr;      // the dot row
    uint8_t* merge = nullptr;  // a further stored row, expanded
    uint8_t* packed = nullptr; // one stored row as read
    uint8_t* transposed = nullptr;
};

// Stored row `row`, expanded to one byte per pixel position: natural order, or mirrored
// (position p holds pixel 8L - 1 - p, so the padding bits come first).
void ExpandRow(MonoJob& job, int row, bool mirrored, uint8_t* out)
{
    const int L = job.lineBytes;
    XmemGetLine(job.packed, row, L, L, 0, *job.store);
    for (int i = 0; i < L; ++i) {
        const uint8_t byte = mirrored ? job.packed[L - 1 - i] : job.packed[i];
        for (int k = 0; k < 8; ++k) out[8 * i + k] = static_cast<uint8_t>(byte >> (mirrored ? k : 7 - k) & 1);
    }
}

// Rotation 0 and 180: the printed row of stored row `src`.
void PrintRow(MonoJob& job, int src, int& mergeNext, float& acc)
{
    const bool mirrored = job.rotation == 180;
    const int positions = 8 * job.lineBytes;
    const int fg = job.foreground;
    ExpandRow(job, src, mirrored, job.x);
    if (job.merging) {
        auto mergeOne = [&](int row) {
            ExpandRow(job, row, mirrored, job.merge);
            for (int p = 0; p < positions; ++p)
                if (job.merge[p] == fg) job.x[p] = static_cast<uint8_t>(fg);
        };
        if (!mirrored)
            for (; mergeNext <= src; ++mergeNext) mergeOne(mergeNext);
        else
            for (; mergeNext >= src; --mergeNext) mergeOne(mergeNext);
    }

    // Sampling: dot 0 takes position 0, dot d position trunc((d + 1) x step); with a
    // foreground, a dot takes it when any position up to the next sampled one has it.
    std::memset(job.y, 1, job.rowBytes);
    const float step = job.g.step;
    float v = 0.0f;
    int u = 0, g = 0, d = 0;
    const int dots = static_cast<int>(job.rowBytes);
    while (g < positions && d < dots) {
        v += step;
        job.y[d] = job.x[g];
        if (fg != 2) {
            for (; static_cast<float>(u) < v; ++u)
                if (u < positions && job.x[u] == fg) job.y[d] = job.x[u];
            u = g + 1;
        }
        ++d;
        g = static_cast<int>(v + step);
    }

    const int across = job.g.across;
    std::memset(job.x, 0, static_cast<size_t>(across / 8 + 1));
    for (int j = 0; 8 * j < across; ++j) {
        uint8_t byte = 0;
        for (int k = 0; k < 8; ++k) byte = static_cast<uint8_t>(byte | (job.y[8 * j + k] & 1) << (7 - k));
        job.x[j] = byte;
    }
    SendMonoRasterRow(job.x, across / 8);
    acc += mirrored ? -step : step;
}

// Byte `a` of stored row `row`, read as the store moves it: two bytes at a time.
uint8_t StoredByte(MonoJob& job, int row, int a)
{
    uint8_t two[4];
    XmemGetLine(two, row, job.lineBytes, 2, a, *job.store);
    return two[0];
}

uint8_t Combine(const MonoJob& job, uint8_t c, uint8_t b)
{
    return static_cast<uint8_t>(job.foreground == 0 ? (c & b) : (c | b));
}

// Rotation 90 and 270: every printed row that falls in byte column `a`.
void PrintByteColumn(MonoJob& job, int a, float& acc)
{
    const int H = job.height;
    const float step = job.g.step;
    const int R = static_cast<int>(job.rowBytes);
    int k = 0;
    std::memset(job.x, 0xFF, job.rowBytes);
    if (job.rotation == 90) {
        float v = 0.0f;
        int D = 0, u = 0;
        while (D < H && k < R) {
            v += step;
            job.x[k] = StoredByte(job, D, a);
            if (job.merging)
                for (; static_cast<float>(u) <= v && u < H; ++u) job.x[k] = Combine(job, job.x[k], StoredByte(job, u, a));
            ++k;
            D = static_cast<int>(v + step);
        }
    } else {
        float v = static_cast<float>(H);
        int D = H - 1, u = H - 1;
        while (D >= 0 && k < R) {
            v -= step;
            job.x[k] = StoredByte(job, D, a);
            if (job.merging)
                for (; static_cast<float>(u) >= v && u > 1; --u)
                    job.x[k] = Combine(job, job.x[k], StoredByte(job, u - 1, a));
            ++k;
            D = static_cast<int>(v - step);
        }
    }
    const int across = job.g.across;
    const int n = job.rotation == 90 ? k : across;

    // Transposed row F: bit F (90) or bit 7 - F (270) of the collected bytes.
    uint8_t* t = job.transposed;
    std::memset(t, 0, kTransposeRows * kTransposeBytes);
    for (int j = 0; 8 * j < across && j < kTransposeBytes; ++j)
        for (int bit = 0; bit < 8; ++bit) {
            const uint8_t collected = 8 * j + bit < R ? job.x[8 * j + bit] : 0xFF;
            for (int F = 0; F < 8; ++F) {
                const int from = job.rotation == 90 ? F : 7 - F;
                if (collected >> from & 1) t[F * kTransposeBytes + j] |= static_cast<uint8_t>(0x80 >> bit);
            }
        }

    const int L = job.lineBytes;
    const float base = static_cast<float>(job.rotation == 90 ? (L - a - 1) * 8 : a * 8);
    const int sendBytes = std::min(n / 8, kTransposeBytes);
    int g = 0, G = 0;
    do {
        acc += step;
        if (job.merging) {
            auto combineRow = [&](int from) {
                for (int i = 0; i < sendBytes; ++i)
                    t[g * kTransposeBytes + i] = Combine(job, t[g * kTransposeBytes + i], t[from * kTransposeBytes + i]);
            };
            if (acc + step - base >= 8.0f) {
                for (; G < 8; ++G) combineRow(G);
            } else if (job.rotation == 90) {
                for (; G < 8 && static_cast<float>(G) <= acc - base; ++G) combineRow(G);
            } else {
                for (; G < 8 && static_cast<float>(G) < acc - base; ++G) combineRow(G);
            }
        }
        SendMonoRasterRow(t + g * kTransposeBytes, sendBytes);
        g = std::max(0, static_cast<int>(acc + step - base));
    } while (g < 8);
}

bool ObtainRows(MonoJob& job)
{
    const int resolution = Settings.Resolution;
    const bool quarter = job.rotation == 90 || job.rotation == 270;
    const int inches = quarter ? 8 * resolution : static_cast<int>(10.5f * static_cast<float>(resolution));
    // Room for every pixel position of a row too (up to seven more than the width).
    job.rowBytes = static_cast<size_t>(std::max({job.width, job.height, inches, 8 * job.lineBytes})) + 16;
    job.x = job.buffers.Get(job.rowBytes);
    job.y = job.buffers.Get(job.rowBytes);
    job.merge = job.buffers.Get(job.rowBytes);
    job.packed = job.buffers.Get(static_cast<size_t>(job.lineBytes) + 4);
    job.transposed = job.buffers.Get(kTransposeRows * kTransposeBytes);
    return job.buffers.ok();
}

}  // namespace

int TwoColourPrint(const PrintSource& source)
{
    MonoJob job;
    job.store = source.store;
    job.width = ImageHeader.monoWidth;
    job.height = ImageHeader.monoHeight;
    job.lineBytes = ImageHeader.monoLineBytes;
    job.rotation = Settings.Rotation;
    job.foreground = Settings.BwForeground;
    if (!ObtainRows(job)) {
        ReportNoPrintBuffer();
        return 1;
    }
    if (!OpenJobPrintFile(source)) return 0;

    const PrinterModelTraits& model = CurrentModel();
    // The picture shows gray while it prints; the print palette plays no part in its dots.
    PreparePrintPalette(WorkingPalette, model.brightened);
    VideoSumToGray(0, 256);
    auto finish = [] {
        RestoreScreenPalette();
        ClosePrintFile();
        return 0;
    };

    const SourcePicture picture{job.store, job.lineBytes, job.width, job.height};
    const bool quarter = job.rotation == 90 || job.rotation == 270;
    const size_t capacity = quarter ? kTransposeBytes * 8 : job.rowBytes;
    if (!PlacePicture(picture, capacity, false, job.g)) return finish();
    job.merging = job.foreground != 2 && job.g.step > 1.0f;

    PageSetup(job.g, Settings.Resolution, model.monoPlanes, SetupOrder::kOrdered);
    RowWalk walk = StartRowWalk(job.g, job.rotation);
    int mergeNext = job.rotation == 180 ? job.height - 1 : 0;
    int byteColumn = job.rotation == 90 ? job.lineBytes - 1 : 0;
    JobProgress progress;
    while (RowInRange(walk.src, walk.end)) {
        ShowJobProgress(progress, WalkPercent(walk, job.g.rowCount, job.rotation));
        if (JobAborted()) break;
        if (quarter) {
            // With a step above 8 the byte columns can run out before the walk does.
            if (byteColumn < 0 || byteColumn >= job.lineBytes) break;
            PrintByteColumn(job, byteColumn, walk.acc);
            byteColumn += job.rotation == 90 ? -1 : 1;
        } else {
            PrintRow(job, walk.src, mergeNext, walk.acc);
        }
        walk.src = static_cast<int>(static_cast<float>(walk.dir) * job.g.step + walk.acc);
    }
    PageEnd();
    return finish();
}
