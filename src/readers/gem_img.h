// The GEM IMG reader: one-plane bitmaps of run, pattern and bit-string records with
// vertical replication, stored as packed bits with 1 = white.
#pragma once

struct ViewRequest;

// Reads request.fileName into the store and shows it.
void ReadGemImg(const ViewRequest& request);

// The rows of request.fileName into the store alone: no panel, no mode choice, no viewer.
// True when every row was stored (ImageHeader holds the size). The caller frees the store.
bool StoreGemImg(const ViewRequest& request);
