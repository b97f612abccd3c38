#pragma once

#include "bench/YBenchSupport.h"

#include <fftw3.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// FFTW as the peer of a benchmark, at its best. One measured plan is not
// that: FFTW times its candidates once each, so on a loaded machine its
// pick changes from run to run (by a third of the time). The candidates
// are the plans of the planner modes below (the estimated plan, several
// measured ones, which is what FFTW gives by default, and a patient one),
// wisdom forgotten before each so that every run searches anew; the
// distinct ones are timed by the caller's own work, in turn with each other
// over several rounds, and the fastest is kept.

inline const std::vector<unsigned> kYFFTWPlannerModes = {FFTW_ESTIMATE, FFTW_MEASURE, FFTW_MEASURE, FFTW_MEASURE,
                                                         FFTW_PATIENT};

// The distinct plans plan(flags) gives for the planner modes (a plan that
// prints the same as an earlier one is destroyed), in that order.
template <typename PlanFor>
std::vector<fftwf_plan> YDistinctFFTWPlans(PlanFor&& plan, const std::vector<unsigned>& modes = kYFFTWPlannerModes)
{
    std::vector<fftwf_plan> plans;
    std::vector<std::string> seen;
    for (const unsigned flags : modes) {
        fftwf_forget_wisdom();
        const fftwf_plan p = plan(flags);
        if (p == nullptr)
            continue;
        char* text = fftwf_sprint_plan(p);
        const std::string description(text);
        std::free(text);
        if (std::find(seen.begin(), seen.end(), description) != seen.end()) {
            fftwf_destroy_plan(p);
            continue;
        }
        seen.push_back(description);
        plans.push_back(p);
    }
    return plans;
}

// The index of the fastest of count candidates: run(i) once is timed in
// the thread's CPU time, the candidates in turn over rounds, the lowest of
// each kept.
template <typename Run>
size_t YFastestCandidate(size_t count, Run&& run, int rounds = 9)
{
    std::vector<double> best(count, 1e300);
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < count; ++i) {
            const size_t c = (i + static_cast<size_t>(round)) % count;
            best[c] = std::min(best[c], YMedianSeconds<YThreadCpuClock>([&] { run(c); }, 1, 1));
        }
    return static_cast<size_t>(std::min_element(best.begin(), best.end()) - best.begin());
}
