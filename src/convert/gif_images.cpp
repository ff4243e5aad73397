#include "convert/gif_images.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Passes over data sub-blocks up to their terminator; false at the end of the file.
bool SkipSubBlocks(std::FILE* file)
{
    for (;;) {
        const int size = std::fgetc(file);
        if (size == EOF) return false;
        if (size == 0) return true;
        if (std::fseek(file, size, SEEK_CUR) != 0) return false;
    }
}

}  // namespace

int CountGifImages(const std::string& hostPath)
{
    std::unique_ptr<std::FILE, FileCloser> held(std::fopen(hostPath.c_str(), "rb"));
    std::FILE* file = held.get();
    unsigned char header[13];
    if (!file || std::fread(header, 1, sizeof header, file) != sizeof header || std::memcmp(header, "GIF", 3) != 0) return 0;
    if ((header[10] & 0x80) && std::fseek(file, 3L * (2 << (header[10] & 7)), SEEK_CUR) != 0) return 0;
    int images = 0;
    for (;;) {
        const int introducer = std::fgetc(file);
        if (introducer == 0x2C) {
            unsigned char descriptor[9];
            if (std::fread(descriptor, 1, sizeof descriptor, file) != sizeof descriptor) return images;
            ++images;
            if ((descriptor[8] & 0x80) && std::fseek(file, 3L * (2 << (descriptor[8] & 7)), SEEK_CUR) != 0) return images;
            if (std::fgetc(file) == EOF || !SkipSubBlocks(file)) return images;
        } else if (introducer == 0x21) {
            if (std::fgetc(file) == EOF || !SkipSubBlocks(file)) return images;
        } else {
            return images;   // the trailer, the end, or bytes that are no block
        }
    }
}
