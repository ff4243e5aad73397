#include "readers/tga.h"

#include "readers/reader_frame.h"

void ReadTga(const ViewRequest& request) { ReportFailure(request, 24, 10, "File type NOT supported."); }
