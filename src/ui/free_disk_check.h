// The free-space test made before a file is written.
#pragma once

#include <cstdint>

// Whether `required` bytes fit on `drive` (0 current, 1 = A, ...): 0 when they do; 1 when
// not, or when the free space cannot be read, after telling the user.
int FreeDiskCheck(int32_t required, int drive);
// The same once DOS has answered (`known` false when it could not): 0 when there is room.
int FreeSpaceAnswer(bool known, int64_t freeBytes, int32_t required);
