// Decoded forms of data files, made at build time from the files the build has (the start-up
// logos it draws, the console fonts of the machine it runs on) and built into the program,
// so that a start need not decode them again. Each form is filed under a key computed from
// the bytes it was decoded from, and is used only when the bytes read at run time give that
// key: a file that differs from the build's is decoded as ever.
#pragma once

#include <cstddef>
#include <cstdint>

struct BuiltinForm {
    const char* kind;        // what it is a form of: kGifImageForm, kTextFontForm...
    uint64_t key;            // the key of the bytes it was decoded from
    const uint8_t* bytes;
    size_t size;
};

constexpr const char* kGifImageForm = "gif image";     // the pixels, line after line as decoded
constexpr const char* kTextFontForm = "font 8x16";     // width, height, then the glyph rows
constexpr const char* kGraphicsFontForm = "font 8x8";

// A hash of `size` bytes, continuing from `seed` (0 to start), for the keys: 64 bits of a
// well-mixed hash, so that different bytes practically never share a key by accident.
uint64_t ContentHash(const void* bytes, size_t size, uint64_t seed = 0);

// The built-in form of `kind` filed under `key`, or nullptr. Defined by the table the build
// makes; a program built without one finds none.
const BuiltinForm* FindBuiltinForm(const char* kind, uint64_t key);
