// The qualifier words that set Settings, from the command line and from the configuration
// file, and the command-line parser that also takes the file, wildcard or "@" list to work on.
#pragma once

enum class QualifierSource { CommandLine, ConfigFile };

// Row numbers of the qualifier table that callers look at.
namespace QualifierRow {
constexpr int ArrayFilePrefix = 31;   // /AFname
constexpr int ArrayFileType = 32;     // /AEtype
constexpr int ArrayDimension = 33;    // /ADn
constexpr int FileList = 34;          // @FILE
constexpr int Unknown = 35;           // any other word beginning with "/": reported
}  // namespace QualifierRow

// Applies one word to Settings, testing the table rows in order (case does not matter).
// The configuration file knows only the rows that make sense there; the command line knows
// all of them. Returns the row (1..35) that took the word, or 0 when it is no qualifier
// (a file name on the command line, an ignored word in the file). Bad values and unknown
// "/" words are reported with BadArgumentMessage.
int ApplyQualifier(const char* token, QualifierSource source);

// Every argument after the program path, in order; then the check that unattended array
// generation got all it needs.
void ParseCommandLine(int argc, char** argv);

// The first file named on the command line, as it was given ("" when none).
const char* FirstNamedFile();

// Whether a command-line word is a host path (a "/" after its first character) rather than
// a qualifier or a DOS name.
bool LooksLikeHostPath(const char* word);

// Removes the first `count` characters of `text` in place (all of them when it is shorter).
void StripPrefix(int count, char* text);
