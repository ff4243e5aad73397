// The MacPaint reader: 576 x 720 pictures of PackBits lines, with or without the 128-byte
// MacBinary header, stored as packed bits with 1 = white.
#pragma once

struct ViewRequest;

// Reads request.fileName into the store and shows it.
void ReadMacPaint(const ViewRequest& request);
