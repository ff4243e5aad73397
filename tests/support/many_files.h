// Folders of thousands of files for the tests of large folders: empty files made with one
// system call each, which is what makes 65,000 of them take about a second.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

// Files `first` .. `first + count - 1` in `folder`, named by `format` (one %d, e.g.
// "F%05d.TXT"); false when one cannot be made.
inline bool MakeEmptyFiles(const std::string& folder, const char* format, int first, int count)
{
    for (int i = first; i < first + count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, format, i);
        int fd = open((folder + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        close(fd);
    }
    return true;
}
