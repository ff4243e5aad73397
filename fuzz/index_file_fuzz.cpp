// Fuzzing the index-file parser (".KNX", the list of the pictures of a saved array page):
// the input is the file's text, read with and without a current directory to fall back on.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "present/index_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto record = std::make_unique<IndexRecord>();
    const char* text = reinterpret_cast<const char*>(data);
    ParseIndexText(text, size, "C:\\PICS", *record);
    ParseIndexText(text, size, "", *record);
    return 0;
}
