#include "convert/convert_file.h"

ConvertOutcome ConvertFile(const std::string&, const std::string&, ConvertFormat)
{
    ConvertOutcome outcome;
    outcome.reason = "conversion not built yet";
    return outcome;
}
