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
