// The Jpeg reader. JPEG files through libjpeg, staged as true-colour rows and finished by the TGA reader.
#pragma once

struct ViewRequest;

// Reads request.fileName into the store and shows it.
void ReadJpeg(const ViewRequest& request);
