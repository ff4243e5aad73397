// The files of one format's folder of the corpus, for tests that take one file each: ctest
// then runs them side by side instead of one long test walking the folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

// "name" for the folder's files and "bad/name" for those of its bad/ folder, sorted; none
// without the corpus.
inline std::vector<std::string> CorpusFiles(const std::string& format)
{
    std::vector<std::string> names;
    const std::filesystem::path root = std::filesystem::path(KALEIDON_CORPUS) / format;
    for (const char* sub : {"", "bad/"}) {
        std::error_code error;
        if (!std::filesystem::is_directory(root / sub, error)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(root / sub, error))
            if (entry.is_regular_file()) names.push_back(sub + entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline bool IsBadFile(const std::string& name) { return name.rfind("bad/", 0) == 0; }

// A test name for a file: letters and digits kept, everything else an underscore; a name
// that two files would share gets the file's place in the list as well.
inline std::string CorpusTestName(const testing::TestParamInfo<std::string>& info)
{
    static std::set<std::string> given;
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    if (!given.insert(name).second) name += "_" + std::to_string(info.index);
    return name;
}
