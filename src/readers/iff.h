// The Iff reader. IFF pictures: FORM ILBM (bit planes) and PBM (a byte per pixel), up to 8 planes, uncompressed or ByteRun1.
#pragma once

struct ViewRequest;

// Reads request.fileName into the store and shows it.
void ReadIff(const ViewRequest& request);
