// The XMS driver, version 3.00: found through the DOS multiplex interrupt, then
// allocate (in KB), free and move. Sizes from KALEIDON_XMS_KB (0 = no driver).
// Error codes are the driver's: A0h no memory, A1h no handles, A2h bad handle,
// A3h bad source handle, A4h bad source offset, A5h bad destination handle,
// A6h bad destination offset, A7h bad length (odd, or past the block).
#pragma once

#include <cstdint>

bool XmsDriverPresent();                       // INT 2Fh AX=4300h answers AL=80h
uint16_t XmsVersion();                         // function 00h: 0300h
// Function 08h: largest free block and total free, in KB.
uint16_t XmsQueryFree(uint16_t* largestKb, uint8_t* error);
// Function 09h: AX = 1 and the handle, or 0 and the error code.
uint16_t XmsAllocate(uint16_t kilobytes, uint16_t* handle, uint8_t* error);
// Function 0Ah.
uint16_t XmsFree(uint16_t handle, uint8_t* error);

// Function 0Bh. A handle of 0 means conventional memory; there the offset is the
// address given in `sourcePointer` / `destinationPointer` (a far pointer on the PC).
struct XmsMoveBlock {
    uint32_t length;
    uint16_t sourceHandle;
    uint32_t sourceOffset;
    const void* sourcePointer;
    uint16_t destinationHandle;
    uint32_t destinationOffset;
    void* destinationPointer;
};
uint16_t XmsMove(const XmsMoveBlock& block, uint8_t* error);

// For the platform: a fresh driver of `kilobytes` (0 = none).
void XmsReset(uint32_t kilobytes);
