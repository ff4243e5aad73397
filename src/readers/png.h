// The PNG reader. Every colour type and bit depth: palette and gray pictures of 1 to 8 bits
// keep their indices (gray values through the gray ramp); 16-bit samples are cut to their
// high byte; true-colour pictures go through the colour reduction. Transparency (an alpha
// channel or tRNS) is laid over the background colour. Interlaced (Adam7) files and the
// default image of animated (APNG) files are read too.
#pragma once

struct ViewRequest;

// Reads request.fileName into the store and shows it.
void ReadPng(const ViewRequest& request);
