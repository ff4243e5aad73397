#include "readers/jpeg.h"

#include "readers/reader_frame.h"

void ReadJpeg(const ViewRequest& request) { ReportFailure(request, 24, 10, "File type NOT supported."); }
