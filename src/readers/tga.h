// The Tga reader. Truevision TGA files: colour-mapped, true-colour and gray, raw or run-length, 8 to 32 bits; also the second stage of the JPEG reader.
#pragma once

struct ViewRequest;

// Reads request.fileName into the store and shows it.
void ReadTga(const ViewRequest& request);
