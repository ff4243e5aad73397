// The shared corpus of image files lies beside the project (../shared/corpus). A clone
// without it skips the tests that read it, saying so once; CI checks that it is there.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

inline bool CorpusPresent()
{
    static const bool present = [] {
        bool found = std::filesystem::is_directory(KALEIDON_CORPUS);
        if (!found) std::fprintf(stderr, "Corpus tests skipped: no folder %s\n", KALEIDON_CORPUS);
        return found;
    }();
    return present;
}

// For a fixture's SetUp or the first line of a test.
#define SKIP_WITHOUT_CORPUS() \
    if (!CorpusPresent()) GTEST_SKIP() << "no corpus folder " KALEIDON_CORPUS

// Copies a corpus file into a test's folder as a file the test owns. The corpus may be
// read-only: a plain copy keeps its modes, so a second copy over the first, or the program
// replacing or deleting it, would fail for any user but root.
inline void CopyCorpusFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::filesystem::remove(to);
    std::filesystem::copy_file(from, to);
    std::filesystem::permissions(to, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}
