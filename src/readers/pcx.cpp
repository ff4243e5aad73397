#include "readers/pcx.h"

#include "readers/reader_frame.h"

void ReadPcx(const ViewRequest& request) { ReportFailure(request, 24, 10, "File type NOT supported."); }
