// The Iff reader. IFF pictures: FORM ILBM (bit planes: up to 8 of colour-map indices, extra-halfbrite, hold-and-modify, 24- and 32-bit deep) and PBM (a byte per pixel), uncompressed or ByteRun1.
#pragma once

struct ViewRequest;

// Reads request.fileName into the store and shows it.
void ReadIff(const ViewRequest& request);
