#include "readers/bmp.h"

#include "readers/reader_frame.h"

void ReadBmp(const ViewRequest& request) { ReportFailure(request, 24, 10, "File type NOT supported."); }
