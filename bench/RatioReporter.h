#pragma once
// The console report of the benchmark program, followed by a table that sets each variant of a
// measurement against the plain library doing the same work. Benchmarks that take part are named
// "<group>/<variant>/<size>"; the variant called "raw" is the base every other one is divided by.
// A group with no "raw" variant is set against its own smallest size instead: the time per item
// at each size over the time per item at the smallest, which stays near 1 while the cost scales
// linearly. Each figure is the median time per iteration over the repetitions that were run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    // (group, size) -> variant -> seconds per iteration of every repetition
    std::map<std::tuple<std::string, long>, std::map<std::string, std::vector<double>>> m_times;
    std::vector<std::string> m_variantOrder;
};
