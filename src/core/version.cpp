/*
 * Defines the two shared constant strings; the header's extern declarations give these const
 * pointers external linkage.
 */
#include "core/version.h"

const char* const kVersionText = "6.2 ";
const char* const kVersionDate = "01/22/94";
