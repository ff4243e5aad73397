// The Pcx reader. PCX files: one plane of 1 or 8 bits, four planes of 1 bit, three planes of 8 bits (reduced to 256 colours).
#pragma once

struct ViewRequest;

// Reads request.fileName into the store and shows it.
void ReadPcx(const ViewRequest& request);
