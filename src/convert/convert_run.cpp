/*
 * Ties the steps of a run together: arguments become a request, the request a plan, and the plan's
 * files go to the workers, whose outcomes flow through a callback into one report. The report's
 * failure count then decides the exit status.
 */
#include "convert/convert_run.h"

#include <algorithm>
#include <sched.h>
#include <unistd.h>

#include "convert/convert_command.h"
#include "convert/convert_plan.h"
#include "convert/convert_report.h"

int ConvertDefaultJobs()
{
    // The affinity mask comes first because it can be narrower than the machine: a process bound
    // to 2 of 16 processors gets 2 jobs.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return std::min(CPU_COUNT(&allowed), kMaxConvertJobs);
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(std::min<long>(online, kMaxConvertJobs)) : 1;
}

int RunConvertCommand(const std::vector<std::string>& arguments, const ConvertEnvironment& environment)
{
    std::FILE* out = environment.errorOutput;
    ConvertRequest request;
    std::string problem = ParseConvertCommand(arguments, &request);
    ConvertPlan plan;
    if (problem.empty()) {
        plan = PlanConversion(request);
        problem = plan.error;
    }
    if (!problem.empty()) {
        std::fprintf(out, "kaleidon: %s\n", problem.c_str());
        std::fflush(out);
        return kConvertUsage;
    }

    // Skipped files are named too, so that one index means the same file in the plan, the report
    // and the workers' callback.
    std::vector<std::string> names;
    for (const PlannedFile& file : plan.files) names.push_back(file.input);
    ConvertReport report(out, std::move(names), environment.terminal, request.quiet);
    // The files skipped before they start take their place in the report at once.
    for (size_t i = 0; i < plan.files.size(); ++i) {
        if (plan.files[i].skipReason.empty()) continue;
        ConvertOutcome skipped;
        skipped.kind = ConvertOutcome::Kind::kSkipped;
        skipped.reason = plan.files[i].skipReason;
        report.Finished(i, skipped);
    }
    WorkerSettings settings;
    settings.jobs = request.jobs > 0 ? request.jobs : ConvertDefaultJobs();
    settings.timeLimitSeconds = environment.timeLimitSeconds;
    settings.overwrite = request.overwrite;
    bool whole = ConvertInWorkers(plan.files, request.format, environment.converter, settings,
                                  [&report](size_t index, const ConvertOutcome& outcome) { report.Finished(index, outcome); });
    // A stop signal ended the run: no summary is written, and the flush comes first because
    // EndBySignal does not return.
    if (!whole) {
        report.ClearProgress();
        std::fflush(out);
        EndBySignal();
    }
    report.End();
    return report.failed() > 0 ? kConvertFailed : 0;
}
