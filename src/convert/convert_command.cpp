/*
 * Turns the arguments of a conversion run into a ConvertRequest, or into one line of text that
 * says what is wrong. IsConvertCommand only looks for the convert option, so that the caller can
 * choose the kind of run. ParseConvertCommand then walks the arguments once and hands each option
 * to SetValue or SetFlag, where an empty string means success; the first problem ends the walk.
 * The table of format names serves both directions, from name to format and from format to
 * extension.
 */
#include "convert/convert_command.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace {

struct FormatName {
    const char* name;
    ConvertFormat format;
};

constexpr FormatName kFormats[] = {
    {"png", ConvertFormat::kPng}, {"gif", ConvertFormat::kGif}, {"bmp", ConvertFormat::kBmp},
    {"pcx", ConvertFormat::kPcx}, {"jpg", ConvertFormat::kJpg}, {"img", ConvertFormat::kImg},
};

bool IsConvertOption(std::string_view argument)
{
    // The '=' belongs to the prefix, so a longer word such as --converter does not match.
    return argument == "--convert" || argument.starts_with("--convert=");
}

// The options that take a value; the others are flags.
bool TakesValue(std::string_view name) { return name == "convert" || name == "output" || name == "jobs"; }

std::string SetValue(std::string_view name, std::string_view value, ConvertRequest* request)
{
    if (name == "convert") {
        if (!ParseConvertFormat(value, &request->format))
            return "--convert: unknown format '" + std::string(value) + "' (png, gif, bmp, pcx, jpg or img)";
    } else if (name == "output") {
        if (value.empty()) return "--output needs a folder";
        request->outputFolder = std::string(value);
    } else {
        // Every name TakesValue accepts, other than convert and output, lands here as a job count.
        int jobs = 0;
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), jobs);
        // The whole value must be digits: "8x" stops before the end and is refused. 0 is refused
        // too, since in the request it stands for one job per core.
        if (error != std::errc() || end != value.data() + value.size() || jobs < 1 || jobs > kMaxConvertJobs)
            return "--jobs needs a number from 1 to " + std::to_string(kMaxConvertJobs) + ", not '" + std::string(value) + "'";
        request->jobs = jobs;
    }
    return "";
}

std::string SetFlag(std::string_view name, ConvertRequest* request)
{
    if (name == "recursive") request->recursive = true;
    else if (name == "overwrite") request->overwrite = true;
    else if (name == "quiet") request->quiet = true;
    else return "unknown option '--" + std::string(name) + "'";
    return "";
}

}  // namespace

bool IsConvertCommand(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) return false;
        if (IsConvertOption(argv[i])) return true;
    }
    return false;
}

bool ParseConvertFormat(std::string_view name, ConvertFormat* format)
{
    for (const FormatName& entry : kFormats) {
        // Equal lengths keep the index below inside the table's name.
        if (name.size() != std::strlen(entry.name)) continue;
        bool same = true;
        for (size_t i = 0; i < name.size(); ++i)
            same = same && std::tolower(static_cast<unsigned char>(name[i])) == entry.name[i];
        if (same) {
            *format = entry.format;
            return true;
        }
    }
    return false;
}

const char* ConvertFormatExtension(ConvertFormat format)
{
    for (const FormatName& entry : kFormats)
        if (entry.format == format) return entry.name;
    return "png";
}

std::string ParseConvertCommand(const std::vector<std::string>& arguments, ConvertRequest* request)
{
    *request = ConvertRequest();
    bool haveFormat = false;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // A lone "-" and an empty argument count as paths.
        if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
            request->paths.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!argument.starts_with("--")) return "unknown option '" + std::string(argument) + "'";
        std::string_view name = argument.substr(2);
        // Only the first '=' splits, so --output=a=b gives the value "a=b".
        size_t equals = name.find('=');
        std::string_view value;
        bool haveValue = equals != std::string_view::npos;
        if (haveValue) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        std::string problem;
        if (TakesValue(name)) {
            if (!haveValue) {
                if (i + 1 == arguments.size()) return "--" + std::string(name) + " needs a value";
                // The next argument is taken whatever it looks like: --output --quiet names a
                // folder "--quiet".
                value = arguments[++i];
            }
            problem = SetValue(name, value, request);
            // The request's format starts as kPng, so it cannot show whether one was given.
            haveFormat = haveFormat || name == "convert";
        } else if (haveValue && (name == "recursive" || name == "overwrite" || name == "quiet")) {
            // Only the known flags get this message; --other=1 goes on to SetFlag and is reported
            // as unknown.
            problem = "--" + std::string(name) + " takes no value";
        } else {
            problem = SetFlag(name, request);
        }
        if (!problem.empty()) return problem;
    }
    if (!haveFormat) return "--convert=FORMAT is missing";
    if (request->paths.empty()) return "--convert needs a file or folder to convert";
    return "";
}
