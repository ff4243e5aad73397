// How many images a GIF file holds, by a walk over its blocks that decodes nothing.
#pragma once

#include <string>

// The image descriptors of the file at `hostPath` up to its trailer, its end, or the first
// block that does not parse; 0 when it is not a GIF file.
int CountGifImages(const std::string& hostPath);
