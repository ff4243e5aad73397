// The TIFF reader: the first image of a TIFF file in chunky order, two-colour (1 bit), 16
// colours (4 bits), 256 colours or gray (8 bits) and 24-bit RGB, uncompressed or PackBits,
// in one or several strips; also the TIFF preview of an EPS file with a DOS binary header.
// Decoded whole beyond those: LZW, Deflate, the fax codings and JPEG, 16-bit samples,
// separate planes, tiles, orientations, extra samples (alpha laid over the background),
// CMYK and YCbCr.
#pragma once

struct ViewRequest;

// Reads request.fileName into the store and shows it.
void ReadTiff(const ViewRequest& request);
