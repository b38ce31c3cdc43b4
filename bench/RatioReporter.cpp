/*
 * Adds up nothing itself but collects seconds per iteration while the console output goes on, then
 * prints the comparison tables after it. The benchmark library calls ReportRuns with each batch of
 * runs, which files them in m_times by group, size and variant. Finalize comes last and reads that
 * map twice, first for groups with a "raw" variant, then for the rest. m_variantOrder remembers
 * the order in which variants first appeared, as the map sorts them by name.
 */
#include "RatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace {

// Sorts its own copy, so the stored samples keep their order. The list must not be empty: mid - 1
// would wrap. An even count averages the middle two, so 1, 2, 4, 10 gives 3.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Splits "group/variant/size"; false for names of another shape.
bool ParseName(const std::string& name, std::string& group, std::string& variant, long& size) {
    const size_t first = name.find('/');
    const size_t second = first == std::string::npos ? first : name.find('/', first + 1);
    if (second == std::string::npos) return false;
    group = name.substr(0, first);
    variant = name.substr(first + 1, second - first - 1);
    const std::string rest = name.substr(second + 1);
    char* end = nullptr;
    size = std::strtol(rest.c_str(), &end, 10);
    // The whole rest must be a number. A benchmark without an argument arrives as
    // "replay/record-and-verify-600s/", whose empty rest strtol would accept as 0, hence the last
    // test.
    return end && *end == '\0' && !rest.empty();
}

} // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    // The repetitions themselves, or their median when only the aggregates are reported.
    const bool repetitions = std::any_of(
        runs.begin(), runs.end(), [](const Run& run) { return run.run_type == Run::RT_Iteration; });
    for (const Run& run : runs) {
        if (repetitions ? run.run_type != Run::RT_Iteration : run.aggregate_name != "median")
            continue;
        if (run.iterations == 0) continue; // a run that failed
        std::string group, variant;
        long size = 0;
        // Built from these two fields because the full name can carry suffixes such as
        // "/iterations:1", which ParseName would reject.
        const std::string name = run.run_name.function_name + "/" + run.run_name.args;
        if (!ParseName(name, group, variant, size)) continue;
        // The adjusted time is per iteration in the run's own unit, so 2.5 ms is divided by 1000
        // to give 0.0025 s.
        const double seconds =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        m_times[{group, size}][variant].push_back(seconds);
        if (std::find(m_variantOrder.begin(), m_variantOrder.end(), variant) ==
            m_variantOrder.end())
            m_variantOrder.push_back(variant);
    }
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    bool header = false;
    char line[256];
    for (const auto& [key, variants] : m_times) {
        const auto base = variants.find("raw");
        if (base == variants.end()) continue;
        const double raw = Median(base->second);
        const auto& [group, size] = key;
        for (const std::string& variant : m_variantOrder) {
            const auto it = variants.find(variant);
            if (variant == "raw" || it == variants.end()) continue;
            if (!header) {
                out << "\n";
                std::snprintf(line, sizeof line, "%-10s %-8s %8s %14s %14s %9s %12s\n", "group",
                              "variant", "size", "raw ms/iter", "ms/iter", "/raw", "ns/item");
                out << line;
                header = true;
            }
            const double t = Median(it->second);
            // With raw at 0.002 s and this variant at 0.003 s for size 1000, the row reads 2.000,
            // 3.000, 1.500 and 3000.0 ns per item.
            std::snprintf(line, sizeof line, "%-10s %-8s %8ld %14.3f %14.3f %9.3f %12.1f\n",
                          group.c_str(), variant.c_str(), size, raw * 1e3, t * 1e3, t / raw,
                          t * 1e9 / double(size));
            out << line;
        }
    }
    // Groups with no "raw" variant scale against themselves: each size's time per item is
    // divided by the smallest size's, so 1.0 means the cost per item did not grow.
    header = false;
    for (const auto& [key, variants] : m_times) {
        const auto& [group, size] = key;
        if (variants.count("raw")) continue;
        for (const auto& [variant, times] : variants) {
            // Smallest size at which this group has this variant; 0 means none found yet.
            long anchor = 0;
            for (const auto& [other, otherVariants] : m_times)
                if (std::get<0>(other) == group && otherVariants.count(variant) &&
                    (anchor == 0 || std::get<1>(other) < anchor))
                    anchor = std::get<1>(other);
            if (anchor <= 0 || size <= 0) continue;
            // If size 1000 takes 2 ms and size 10000 takes 24 ms, the time per item goes from 2 to
            // 2.4 us and the last column shows 1.200.
            const double base = Median(m_times.at({group, anchor}).at(variant)) / double(anchor);
            const double t = Median(times);
            if (!header) {
                out << "\n";
                std::snprintf(line, sizeof line, "%-10s %-8s %8s %14s %12s %14s\n", "group",
                              "variant", "size", "ms/iter", "ns/item", "/item at min");
                out << line;
                header = true;
            }
            std::snprintf(line, sizeof line, "%-10s %-8s %8ld %14.3f %12.1f %14.3f\n",
                          group.c_str(), variant.c_str(), size, t * 1e3, t * 1e9 / double(size),
                          t / double(size) / base);
            out << line;
        }
    }
    out.flush();
}
