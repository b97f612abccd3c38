#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

// The calling thread's CPU time as a clock: a batch timed with it leaves out
// the time the thread waited while other programs had its core, which on a
// shared machine would land on whichever side was running.
struct YThreadCpuClock
{
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<YThreadCpuClock>;
    static constexpr bool is_steady = true;
    static time_point now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
    }
};

// Median time in seconds of one call of f, over several timed batches.
template <typename Clock = std::chrono::steady_clock, typename F>
double YMedianSeconds(F&& f, int callsPerBatch, int batches = 15)
{
    std::vector<double> times;
    for (int b = 0; b < batches; ++b) {
        const auto start = Clock::now();
        for (int i = 0; i < callsPerBatch; ++i)
            f();
        const std::chrono::duration<double> spent = Clock::now() - start;
        times.push_back(spent.count() / callsPerBatch);
    }
    std::nth_element(times.begin(), times.begin() + batches / 2, times.end());
    return times[batches / 2];
}

// The medians over several batch pairs of the time of f over the time of
// g and of each side's time per call (seconds), and each side's fastest
// time per call (the least disturbed batch), the two batches of a pair
// timed one after the other, f first in even pairs and g first in odd
// ones, so that a change of machine load between them moves few ratios and
// neither side always runs on a cold or a warm start. With warmupCalls,
// each batch first makes that many calls untimed, so that short batches
// time both sides with their data in the caches.
struct YPairMedians
{
    double ratio = 0.0;
    double mine = 0.0;
    double theirs = 0.0;
    double mineFastest = 0.0;
    double theirsFastest = 0.0;
};

template <typename Clock = std::chrono::steady_clock, typename F, typename G>
YPairMedians YMedianPairs(F&& f, G&& g, int callsPerBatch, int batches = 21, int warmupCalls = 0)
{
    auto batchSeconds = [callsPerBatch, warmupCalls](auto& call) {
        for (int i = 0; i < warmupCalls; ++i)
            call();
        const auto start = Clock::now();
        for (int i = 0; i < callsPerBatch; ++i)
            call();
        const std::chrono::duration<double> spent = Clock::now() - start;
        return spent.count();
    };
    std::vector<double> ratios, mineTimes, theirTimes;
    for (int b = 0; b < batches; ++b) {
        double mine = 0.0, theirs = 0.0;
        if (b % 2 == 0) {
            mine = batchSeconds(f);
            theirs = batchSeconds(g);
        } else {
            theirs = batchSeconds(g);
            mine = batchSeconds(f);
        }
        ratios.push_back(mine / theirs);
        mineTimes.push_back(mine / callsPerBatch);
        theirTimes.push_back(theirs / callsPerBatch);
    }
    auto median = [batches](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + batches / 2, v.end());
        return v[batches / 2];
    };
    const double mineFastest = *std::min_element(mineTimes.begin(), mineTimes.end());
    const double theirsFastest = *std::min_element(theirTimes.begin(), theirTimes.end());
    return {median(ratios), median(mineTimes), median(theirTimes), mineFastest, theirsFastest};
}

// The median ratio of YMedianPairs.
template <typename Clock = std::chrono::steady_clock, typename F, typename G>
double YMedianRatio(F&& f, G&& g, int callsPerBatch, int batches = 21, int warmupCalls = 0)
{
    return YMedianPairs<Clock>(f, g, callsPerBatch, batches, warmupCalls).ratio;
}

// The shipped DejaVu Sans of this source tree (the compiler cache may make
// __FILE__ relative, so the root comes from the build).
inline std::string YBenchFontPath() { return std::string(Y_BENCH_SOURCE_ROOT) + "/resources/fonts/DejaVuSans.ttf"; }
