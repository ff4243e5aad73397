#include "display/xmem_store.h"

#include <cstdio>
#include <new>

#include "core/process_state.h"
#include "display/shell.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "platform/xms.h"
#include "core/image_records.h"
#include "ui/text_ui.h"

int16_t ImageHandle = kNoBlock;
int16_t IndexPageHandle = kNoBlock;
int16_t ScratchHandle = kNoBlock;
int16_t TrueColourHandle = kNoBlock;
int16_t ProbeHandle = kNoBlock;
uint32_t XmemAvailable;
uint8_t BackgroundIndex;
uint8_t* RowAddressTable[kRowAddressCount];
XmemStoreRecord XmemStore;

namespace {

constexpr uint16_t kMinimumVersion = 0x0200;
constexpr uint32_t kMaxKilobytes = 0xFFFF;

// Asked on every open, so that a driver that goes away (or comes) is noticed.
bool DriverUsable()
{
    XmemStore.driverChecked = true;
    XmemStore.driverUsable = XmsDriverPresent() && XmsVersion() >= kMinimumVersion;
    return XmemStore.driverUsable;
}

// A byte position in a store, from signed row arithmetic; false when it cannot be one
// (negative, or beyond what a 32-bit offset holds).
bool StoreOffset(int64_t row, int32_t rowLength, int64_t byteOffset, uint32_t* offset)
{
    int64_t value = row * XmemEven(rowLength) + byteOffset;
    if (row < 0 || rowLength < 0 || value < 0 || value > 0xFFFFFFFFll) return false;
    *offset = static_cast<uint32_t>(value);
    return true;
}

// One driver move. Conventional memory is handle 0 with the address as the pointer.
bool Move(uint32_t length, int16_t sourceHandle, uint32_t sourceOffset, const void* sourcePointer,
          int16_t destinationHandle, uint32_t destinationOffset, void* destinationPointer)
{
    ++XmemStore.moves;
    if (sourceHandle < 0 || destinationHandle < 0) {
        XmemStore.lastError = sourceHandle < 0 ? 0xA3 : 0xA5;
        return false;
    }
    XmsMoveBlock block{length,
                       static_cast<uint16_t>(sourceHandle),
                       sourceOffset,
                       sourcePointer,
                       static_cast<uint16_t>(destinationHandle),
                       destinationOffset,
                       destinationPointer};
    uint8_t error = 0;
    if (XmsMove(block, &error)) return true;
    XmemStore.lastError = error;
    return false;
}

bool ToStore(const uint8_t* buffer, uint32_t length, int16_t handle, uint32_t offset)
{
    return buffer && Move(length, 0, 0, buffer, handle, offset, nullptr);
}

bool FromStore(uint8_t* buffer, uint32_t length, int16_t handle, uint32_t offset)
{
    return buffer && Move(length, handle, offset, nullptr, 0, 0, buffer);
}

uint32_t EvenLength(int32_t count) { return count <= 0 ? 0u : static_cast<uint32_t>(XmemEven(count)); }

// A write refused: the image cannot be completed, so the store goes and the reader stops.
void PutFailed(const char* message, int16_t& handle)
{
    ShowErrorBox(24, 10, message);
    XmemFree(handle);
    ImageStatus = kStatusFailed;
}

// A read refused: what is on screen or in a file would be wrong, and the program ends
// through its closing screen.
[[noreturn]] void ReadFailed(const char* message, int16_t& first, int16_t* second = nullptr)
{
    ShowErrorBox(24, 10, message);
    XmemFree(first);
    if (second) XmemFree(*second);
    if (GraphicsActive) ReturnToTextMode();
    ExitScreen();
    PlatformExit(0);
}

}  // namespace

int XmemOpen(int32_t sizeBytes, int16_t* handle)
{
    ++XmemStore.operations;
    if (handle) *handle = kNoBlock;
    if (sizeBytes < 0 || !DriverUsable()) return -1;
    uint32_t kilobytes = static_cast<uint32_t>(sizeBytes) / 1024 + 1;
    if (kilobytes > kMaxKilobytes) return -1;
    uint16_t driverHandle = 0;
    uint8_t error = 0;
    if (!XmsAllocate(static_cast<uint16_t>(kilobytes), &driverHandle, &error) || driverHandle > 0x7FFF) {
        XmemStore.lastError = error;
        return -1;
    }
    if (handle) *handle = static_cast<int16_t>(driverHandle);
    else XmsFree(driverHandle, &error);   // nobody could ever free it
    return 1;
}

void XmemFree(int16_t& handle)
{
    if (handle == kNoBlock) return;
    if (handle > 0) {
        uint8_t error = 0;
        if (!XmsFree(static_cast<uint16_t>(handle), &error)) XmemStore.lastError = error;
    }
    handle = kNoBlock;
}

void XmemPutLine(const uint8_t* buffer, int row, int rowLength, int16_t& handle)
{
    ++XmemStore.operations;
    uint32_t offset = 0;
    if (!StoreOffset(row, rowLength, 0, &offset) || !ToStore(buffer, EvenLength(rowLength), handle, offset))
        PutFailed("ERROR putting line into buffer", handle);
}

void XmemPutLineAt(const uint8_t* buffer, int row, int rowLength, int count, int32_t byteOffset, int rowOffset,
                   int16_t& handle)
{
    ++XmemStore.operations;
    uint32_t offset = 0;
    if (!StoreOffset(int64_t{row} + rowOffset, rowLength, byteOffset, &offset) ||
        !ToStore(buffer, EvenLength(count), handle, offset))
        PutFailed("ERROR putting lineo into buffer", handle);
}

void XmemGetLine(uint8_t* buffer, int row, int rowLength, int count, int32_t byteOffset, int16_t& handle)
{
    ++XmemStore.operations;
    uint32_t offset = 0;
    uint32_t length = EvenLength(count) < EvenLength(rowLength) ? EvenLength(count) : EvenLength(rowLength);
    if (!StoreOffset(row, rowLength, byteOffset, &offset) || !FromStore(buffer, length, handle, offset))
        ReadFailed("ERROR getting line from buffer", handle);
}

void XmemGetLineAt(uint8_t* buffer, int row, int rowLength, int count, int32_t byteOffset, int rowOffset,
                   int16_t& handle)
{
    ++XmemStore.operations;
    uint32_t offset = 0;
    if (!StoreOffset(int64_t{row} + rowOffset, rowLength, byteOffset, &offset) ||
        !FromStore(buffer, EvenLength(count), handle, offset))
        ReadFailed("ERROR getting lineo from buffer", handle);
}

void XmemGetLines(int firstRow, int rowLength, int count, int32_t byteOffset, int rows, int16_t& handle)
{
    ++XmemStore.operations;
    if (rows < 0 || rows > kRowAddressCount) ReadFailed("ERROR getting lines from buffer", handle);
    uint32_t length = EvenLength(count) < EvenLength(rowLength) ? EvenLength(count) : EvenLength(rowLength);
    for (int k = 0; k < rows; ++k) {
        uint32_t offset = 0;
        if (!StoreOffset(int64_t{firstRow} + k, rowLength, byteOffset, &offset) ||
            !FromStore(RowAddressTable[k], length, handle, offset))
            ReadFailed("ERROR getting lines from buffer", handle);
    }
}

void XmemClear(int rowLength, int rows, int16_t& handle)
{
    ++XmemStore.operations;
    uint32_t length = EvenLength(rowLength);
    // One row filled once, then moved to every row.
    uint8_t* row = length ? new (std::nothrow) uint8_t[length] : nullptr;
    if (length && !row) ReadFailed("ERROR clearing XMEM buffer", handle);
    for (uint32_t i = 0; i < length; ++i) row[i] = BackgroundIndex;
    for (int r = 0; r < rows; ++r) {
        uint32_t offset = 0;
        if (!StoreOffset(r, rowLength, 0, &offset) || (length && !ToStore(row, length, handle, offset))) {
            delete[] row;
            ReadFailed("ERROR clearing XMEM buffer", handle);
        }
    }
    delete[] row;
}

void XmemExtract(int sourceLength, int partLength, int32_t byteOffset, int firstRow, int rows, int16_t& source,
                 int16_t& destination)
{
    ++XmemStore.operations;
    uint32_t length = EvenLength(partLength);
    for (int k = 0; k < rows; ++k) {
        uint32_t from = 0, to = 0;
        if (!StoreOffset(int64_t{firstRow} + k, sourceLength, byteOffset, &from) ||
            !StoreOffset(k, partLength, 0, &to) || !Move(length, source, from, nullptr, destination, to, nullptr))
            ReadFailed("ERROR getting line from buffer", source, &destination);
    }
}

void XmemInsert(int destinationLength, int partLength, int32_t byteOffset, int firstRow, int rows, int16_t& source,
                int16_t& destination)
{
    ++XmemStore.operations;
    uint32_t length = EvenLength(partLength);
    for (int k = 0; k < rows; ++k) {
        uint32_t from = 0, to = 0;
        if (!StoreOffset(k, partLength, 0, &from) ||
            !StoreOffset(int64_t{firstRow} + k, destinationLength, byteOffset, &to) ||
            !Move(length, source, from, nullptr, destination, to, nullptr))
            ReadFailed("ERROR getting line from buffer", source, &destination);
    }
}

void XmemProbe(int style, int column, int row)
{
    constexpr uint8_t kProbeAttr = 0x47;
    ConsoleInfo saved;
    ConsoleGetInfo(&saved);
    if (style == 0) {
        ConsoleSetAttribute(kProbeAttr);
        ConsoleGotoXY(8, 1);
        ConsolePuts(" Checking Extended Memory...   ");
    }
    if (style == 0 || style == 1) {
        ConsoleGotoXY(column, row);
        ConsolePuts("0");
    }
    auto show = [&](uint32_t size) {
        if (style == 2) return;
        ConsoleGotoXY(column, row);
        ConsolePrintf(style == 0 ? "%lu   " : "%lu", static_cast<unsigned long>(size));
    };

    static constexpr int32_t kSteps[] = {1048576, 262144, 65536, 16384, 4096, 1024};
    int32_t trial = 0;
    int32_t lastSuccess = 0;
    XmemAvailable = 0;
    for (int32_t step : kSteps) {
        for (;;) {
            if (XmemOpen(trial, &ProbeHandle) != 1) break;
            XmemFree(ProbeHandle);
            lastSuccess = trial;
            show(static_cast<uint32_t>(trial));
            trial += step;
        }
        // The finest step stops on the first size that failed: since every open takes one
        // kilobyte more than asked, that size is the largest block in bytes.
        if (step != 1024) trial = lastSuccess;
    }
    XmemAvailable = static_cast<uint32_t>(trial);

    if (style != 2) ConsoleSetAttribute(saved.attribute);
    if (style == 0 && XmemAvailable < 65535) ShowErrorBox(24, 10, "Probably NOT enough Extended Memory");
}

int16_t& FrameStore(const ViewRequest& request) { return request.useAlternateStore ? IndexPageHandle : ImageHandle; }
