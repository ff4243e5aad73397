/*
 * Turns outcomes that arrive in any order into lines in input order. Finished parks each outcome
 * in its slot of held_, then writes the unbroken run of filled slots from nextToWrite_ on, taking
 * the progress line away before such lines and redrawing it after. End comes last and adds the
 * totals.
 */
#include "convert/convert_report.h"

#include <algorithm>
#include <cmath>

// held_ is sized from names_, not from the moved-from parameter, so names_ must stay declared
// before it.
ConvertReport::ConvertReport(std::FILE* out, std::vector<std::string> names, bool progress, bool quiet)
    : out_(out),
      names_(std::move(names)),
      progress_(progress && !quiet),
      quiet_(quiet),
      held_(names_.size()),
      start_(std::chrono::steady_clock::now())
{
}

std::string FormatTimeLeft(double seconds)
{
    // Rounded before it is split, so 59.6 gives "1:00" and not "0:60"; 3725 gives "1:02:05".
    long total = std::lround(std::max(seconds, 0.0));
    char text[32];
    if (total >= 3600) std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    else std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

void ConvertReport::Finished(size_t index, const ConvertOutcome& outcome)
{
    // An index out of range or a second outcome for one file is dropped, so done_ cannot pass the
    // number of names.
    if (index >= held_.size() || held_[index]) return;
    ++done_;
    switch (outcome.kind) {
    case ConvertOutcome::Kind::kConverted: ++converted_; break;
    case ConvertOutcome::Kind::kSkipped: ++skipped_; break;
    case ConvertOutcome::Kind::kFailed: ++failed_; break;
    }
    held_[index] = outcome;
    bool cleared = false;
    // With slots 0 and 2 filled, nextToWrite_ stands at 1; once 1 arrives, both 1 and 2 are
    // written.
    for (; nextToWrite_ < held_.size() && held_[nextToWrite_]; ++nextToWrite_) {
        const ConvertOutcome& ready = *held_[nextToWrite_];
        bool hasLines = ready.kind != ConvertOutcome::Kind::kConverted || (!quiet_ && !ready.remarks.empty());
        if (hasLines && !cleared) {
            ClearProgress();
            cleared = true;
        }
        WriteLines(nextToWrite_, ready);
        held_[nextToWrite_]->remarks.clear();  // written: only the slot's "done" is still needed
        held_[nextToWrite_]->reason.clear();
    }
    DrawProgress(cleared);
    std::fflush(out_);
}

void ConvertReport::WriteLines(size_t index, const ConvertOutcome& outcome)
{
    const char* name = names_[index].c_str();
    if (outcome.kind != ConvertOutcome::Kind::kConverted) {
        std::fprintf(out_, "%s: %s\n", name, outcome.reason.empty() ? "not converted" : outcome.reason.c_str());
        return;
    }
    if (quiet_) return;
    for (const std::string& remark : outcome.remarks) std::fprintf(out_, "%s: %s\n", name, remark.c_str());
}

// Redrawn at most ten times a second (small files finish by the thousand), and at once
// when lines of files were written over it.
void ConvertReport::DrawProgress(bool now)
{
    if (!progress_) return;
    auto time = std::chrono::steady_clock::now();
    // The last file gets past the time limit, so the line reaches its full count.
    if (!now && progressShown_ && time - lastDrawn_ < std::chrono::milliseconds(100) && done_ < names_.size()) return;
    lastDrawn_ = time;
    double elapsed = std::chrono::duration<double>(time - start_).count();
    // 10 of 40 files done in 5 s give 2.0 files/s, and 30 / 2 = 15 s left, shown as "0:15".
    double rate = elapsed > 0 ? done_ / elapsed : 0;
    std::string left = rate > 0 ? FormatTimeLeft((names_.size() - done_) / rate) : "?";
    // Carriage return and erase to the end of the line: the line is redrawn in place.
    std::fprintf(out_, "\r\033[K%zu of %zu files, %.1f files/s, %s left", done_, names_.size(), rate, left.c_str());
    progressShown_ = true;
}

void ConvertReport::ClearProgress()
{
    if (!progressShown_) return;
    std::fputs("\r\033[K", out_);
    progressShown_ = false;
}

void ConvertReport::End()
{
    ClearProgress();
    if (!quiet_)
        std::fprintf(out_, "kaleidon: %zu converted, %zu skipped, %zu failed\n", converted_, skipped_, failed_);
    std::fflush(out_);
}
