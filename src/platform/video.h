// The video adapter as the program reaches it: the video BIOS (INT 10h), the VESA BIOS
// extension (functions 00h, 01h, 02h, 03h, 05h), the VGA colour table (DAC) through its
// ports and BIOS functions, and video memory seen through 64 KB windows at segment A000h.
//
// 256-colour VESA modes are packed-pixel and reached only through the banked window(s):
// VesaSetWindow moves a window over video memory in steps of the window granularity.
// Mode 13h is linear at A000h. The two two-colour modes (BIOS mode 11h, 640 x 480, and
// the adapter's 800 x 600 mode) pack 8 pixels per byte, most significant bit first, from
// A000h:0. Text mode 3 keeps character/attribute pairs at B800h:0.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint16_t kVesaOk = 0x004F;           // AX after a supported, successful VESA call
constexpr uint16_t kVesaFailed = 0x014F;       // AX after a supported call that failed
constexpr uint16_t kVideoSegment = 0xA000;
constexpr uint16_t kTextSegment = 0xB800;
constexpr uint8_t kTextMode = 0x03;
constexpr uint8_t kMode13h = 0x13;
constexpr uint8_t kMono640Mode = 0x11;         // 640 x 480 x 2, the MCGA high-resolution mode
constexpr uint8_t kMono800Mode = 0x6A;         // default BIOS number of the 800 x 600 x 2 mode

// --- Video BIOS -----------------------------------------------------------------------

// INT 10h AH=00h. Bit 7 of `mode` keeps video memory. Known modes: 3, 13h, 11h and the
// 800 x 600 two-colour mode (any other BIOS number of 14h or more selects it, as the
// adapter's own extended mode; lower unknown numbers are ignored as on a VGA).
void VideoSetMode(uint8_t mode);
// INT 10h AH=0Fh: the current BIOS mode (VESA modes answer their low byte).
uint8_t VideoGetMode();

// --- VESA BIOS extension (AX=4Fxxh); each returns AX --------------------------------

// 4F00h: the 256-byte controller information block ("VESA", version 1.2, OEM string and
// mode list reached through far pointers, total memory in 64 KB units).
uint16_t VesaGetInfo(uint8_t info[256]);
// 4F01h: the 256-byte mode information block of `mode` in the standard layout.
uint16_t VesaGetModeInfo(uint16_t mode, uint8_t info[256]);
// 4F02h: set a VESA mode (bit 15 keeps video memory). Modes not in the adapter's list fail.
uint16_t VesaSetMode(uint16_t mode);
// 4F03h: the current mode.
uint16_t VesaGetMode(uint16_t* mode);
// 4F05h BH=00h: move window 0 (A) or 1 (B) to `position`, in granularity units.
uint16_t VesaSetWindow(uint8_t window, uint16_t position);
// 4F05h BH=01h: where a window stands.
uint16_t VesaGetWindow(uint8_t window, uint16_t* position);

// Reads BIOS-owned memory through a real-mode far pointer (segment:offset in one 32-bit
// value, as in the information block). Returns null when nothing is there; `available`
// receives how many bytes may be read from the result.
const uint8_t* FarPointer(uint32_t segmentOffset, size_t* available);

// --- Video memory --------------------------------------------------------------------

// The 64 KB (in text mode 32 KB) of memory the CPU sees at `segment` for writing /
// reading: in a VESA mode, the window mapped there with that access; in mode 13h and the
// two-colour modes, the linear frame. Never null: an address where no window answers
// reads as FFh and swallows writes, as on the bus.
uint8_t* VideoWriteWindow(uint16_t segment);
const uint8_t* VideoReadWindow(uint16_t segment);

// --- Colour table (DAC) and attribute controller ------------------------------------

// Ports: 3C7h (DAC read index), 3C8h (DAC write index), 3C9h (DAC data, three 6-bit
// values per entry), 3DAh (input status 1; bit 3 is vertical retrace, which alternates
// on every read so that "wait for retrace" loops end).
void PortWrite(uint16_t port, uint8_t value);
uint8_t PortRead(uint16_t port);
void DisableInterrupts();   // cli: nothing can interleave here, kept for the program's form
void EnableInterrupts();    // sti

void VideoSetPaletteRegisters(const uint8_t registers[17]);       // 1002h (16 + overscan)
void VideoGetPaletteRegisters(uint8_t registers[17]);             // 1009h
void VideoSetDacBlock(uint16_t first, uint16_t count, const uint8_t* rgb);   // 1012h
void VideoGetDacBlock(uint16_t first, uint16_t count, uint8_t* rgb);         // 1017h
void VideoSumToGray(uint16_t first, uint16_t count);              // 101Bh, 30/59/11 %
// 12h BL=31h: AL=0 enables, AL=1 disables loading the default palette at a mode set.
void VideoDefaultPaletteLoading(uint8_t al);

// --- For tests and the benchmark: the adapter's window layout ------------------------

struct VesaWindowLayout {
    uint16_t granularityKb = 64;
    uint16_t sizeKb = 64;
    uint8_t attributesA = 0x07;    // bit 0 present, bit 1 readable, bit 2 writable
    uint8_t attributesB = 0x00;
    uint16_t segmentA = 0xA000;
    uint16_t segmentB = 0x0000;
};
void VideoConfigureWindows(const VesaWindowLayout& layout);
