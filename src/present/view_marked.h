// The walk over the marked files of the file table.
#pragma once

void ViewMarkedFiles();
