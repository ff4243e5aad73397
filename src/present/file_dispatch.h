// Which reader takes a file, by its name: the table lives with the readers, which the
// converter shares.
#pragma once

#include "readers/file_types.h"
#include "readers/reader_frame.h"
