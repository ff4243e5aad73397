#include "convert/convert_plan.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct Input {
    fs::path path;      // as shown
    fs::path relative;  // below its PATH folder; for a PATH file, its name alone
};

// A file that is there is known by its device and inode, so that a second name for it (a
// hard link, a symbolic link, "a/../a", another case on a file system that ignores case)
// is still the same file; one not there yet by its canonical path.
std::string FileKey(const fs::path& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) == 0)
        return std::to_string(static_cast<unsigned long long>(info.st_dev)) + ":" +
               std::to_string(static_cast<unsigned long long>(info.st_ino));
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(fs::absolute(path, error), error);
    return (error ? path : canonical).lexically_normal().string();
}

bool ComesBefore(const fs::path& a, const fs::path& b)
{
    // Component by component, so that a folder's files stay together ("a/z" before "a-b").
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](const fs::path& x, const fs::path& y) { return x.native() < y.native(); });
}

// The files of a PATH folder, sorted. The output folder is not walked into: a second run
// would take the first run's outputs for inputs.
void AddFolder(const fs::path& folder, bool recursive, const std::string& outputKey, std::vector<Input>* inputs)
{
    std::vector<fs::path> found;
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
    for (fs::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
        const fs::directory_entry& entry = *walk;
        std::error_code kind;
        if (entry.is_directory(kind)) {
            if (!recursive || (!outputKey.empty() && FileKey(entry.path()) == outputKey)) walk.disable_recursion_pending();
            continue;
        }
        if (entry.is_regular_file(kind)) found.push_back(entry.path().lexically_relative(folder));
    }
    std::sort(found.begin(), found.end(), ComesBefore);
    for (const fs::path& relative : found) inputs->push_back({folder / relative, relative});
}

fs::path OutputOf(const Input& input, const ConvertRequest& request)
{
    fs::path name = input.relative.filename();
    name.replace_extension(ConvertFormatExtension(request.format));
    if (request.outputFolder.empty()) return input.path.parent_path() / name;
    return fs::path(request.outputFolder) / input.relative.parent_path() / name;
}

bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

}  // namespace

ConvertPlan PlanConversion(const ConvertRequest& request)
{
    ConvertPlan plan;
    std::string outputKey = request.outputFolder.empty() ? "" : FileKey(request.outputFolder);
    std::vector<Input> inputs;
    for (const std::string& path : request.paths) {
        std::error_code error;
        fs::file_status status = fs::status(path, error);
        if (fs::is_directory(status)) {
            AddFolder(path, request.recursive, outputKey, &inputs);
        } else if (fs::is_regular_file(status)) {
            inputs.push_back({path, fs::path(path).filename()});
        } else {
            plan.error = path + ": " + (status.type() == fs::file_type::not_found ? "no such file or folder" : "not a file or folder");
            return plan;
        }
    }

    std::set<std::string> inputKeys;
    for (const Input& input : inputs) inputKeys.insert(FileKey(input.path));
    std::map<std::string, std::string> writerOf;  // an output's key -> the input that writes it
    for (const Input& input : inputs) {
        PlannedFile file{input.path.string(), OutputOf(input, request).string(), ""};
        std::string key = FileKey(file.output);
        auto writer = writerOf.find(key);
        if (key == FileKey(input.path)) file.skipReason = "the output would be the file itself";
        else if (inputKeys.count(key)) file.skipReason = file.output + " is one of the inputs";
        else if (writer != writerOf.end()) file.skipReason = file.output + " comes from " + writer->second;
        else if (!request.overwrite && Exists(file.output)) file.skipReason = file.output + " exists (--overwrite replaces it)";
        if (file.skipReason.empty()) writerOf.emplace(key, file.input);
        plan.files.push_back(std::move(file));
    }
    return plan;
}
