// One picture read and shown by the reader its name calls for, outside the walk's own
// loop: the index pages show their pages and the pictures selected on them this way.
#pragma once

struct ViewRequest;

// False when no reader of this build takes the name (nothing is read).
bool ReadPicture(const ViewRequest& request);
