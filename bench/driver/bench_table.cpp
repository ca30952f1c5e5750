// Printing the table of ratios and its notes.
#include "bench_table.h"

#include <stdio.h>

// Builds the report as one string and splices it into a page. benchReport joins a heading, the
// machine line, benchTable and benchNotes; the markdown flag changes the spacing and the form of
// the notes, while the table is the same pipe-separated text either way. replaceMeasurement leaves
// both markers standing, so a page can be updated again and again.
const char* const BENCH_BEGIN_MARKER = "<!-- measured by scripts/bench.sh --markdown -->";
// The header's extern declarations give both markers external linkage; a const at namespace scope
// would otherwise be visible in this file only.
const char* const BENCH_END_MARKER = "<!-- end of measurement -->";

std::string benchTable(const std::vector<BenchRow>& rows, bool judged) {
    std::string text = "| # | measurement | tarn side | against | ratio | 95% interval | target | "
                       "result |\n|---|---|---|---|---|---|---|---|\n";
    for (size_t i = 0; i < rows.size(); i++) {
        const BenchRow& row = rows[i];
        const BenchMeasure& m = row.measured;
        // These defaults stand for a row without a measurement or a target.
        char ratio[32] = "n/a", interval[64] = "n/a", target[32] = "none", line[1024];
        if (m.ratio >= 0) {
            snprintf(ratio, sizeof ratio, "%.3f", m.ratio);
            if (m.exact) {
                snprintf(interval, sizeof interval, "exact");
            } else {
                snprintf(interval, sizeof interval, "%.3f to %.3f", m.low, m.high);
            }
        }
        if (row.target.goal != GOAL_NONE) {
            snprintf(target, sizeof target, "%s %.2f",
                     row.target.goal == GOAL_AT_LEAST ? ">=" : "<=", row.target.bound);
        }
        // Judged from the unrounded interval and bound, not from the printed text. An unmeasured
        // row shows "n/a" for its ratio and still gets "miss" when judged.
        const char* verdict = judged ? verdictName(benchVerdict(m, row.target)) : "-";
        snprintf(line, sizeof line, "| %zu | %s | %s | %s | %s | %s | %s | %s |\n", i + 1,
                 row.what.c_str(), row.tarn.label.c_str(), row.against.label.c_str(), ratio,
                 interval, target, verdict);
        text += line;
    }
    return text;
}

std::string benchNotes(const std::vector<BenchRow>& rows, bool markdown) {
    std::string text;
    // Rows without a note are skipped but still counted, so the numbers match the table's: notes
    // on the first and third rows are numbered 1 and 3.
    for (size_t i = 0; i < rows.size(); i++) {
        const BenchRow& row = rows[i];
        std::string note = row.detail;
        if (!row.note.empty()) {
            // The space goes in only when there is a detail before the note.
            note += (note.empty() ? "" : " ") + row.note;
        }
        if (note.empty()) {
            continue;
        }
        char number[32];
        snprintf(number, sizeof number, markdown ? "- Row %zu: " : "%zu. ", i + 1);
        text += number + note + "\n";
    }
    return text;
}

std::string benchReport(const BenchRun& run, const std::vector<BenchRow>& rows, bool markdown) {
    std::string heading = benchFormat(
        "tarn benchmark%s: frame rates in frames per processor-second, the loops of a comparison "
        "running together on one processor, %d blocks of %d windows, %.1f processor-seconds per "
        "loop and block; start-up from pairs started together; medians of paired ratios with "
        "their 95%% intervals; %.0f s in all, from %s",
        run.smoke ? " (smoke: the numbers mean nothing and nothing is judged)" : "", run.blocks,
        run.windows, run.measureCpu, run.seconds, run.date.c_str());
    // steal is a fraction, printed as a percentage: 0.03 reads "3%".
    std::string machine = benchFormat(
        "machine: %d cores, %s; renderer %s; LP_NUM_THREADS=0 on both sides of every timed "
        "comparison; processors %s in %d lane(s)%s, %.0f%% of their time taken by the host "
        "(steal); load average %.1f at the start; private Xvfb servers",
        run.cores, run.cpuModel.c_str(), run.renderer.c_str(), run.processors.c_str(), run.lanes,
        run.pinned ? ", loops and servers pinned apart" : ", nothing pinned", 100 * run.steal,
        run.load);
    // A smoke run still shows its ratios, but with "-" for each verdict.
    std::string table = benchTable(rows, !run.smoke);
    // Markdown needs the blank lines to keep heading, machine and table apart as separate blocks;
    // the table already ends in a newline, so one more makes the blank line after it.
    if (markdown) {
        return heading + ".\n\n" + machine + ".\n\n" + table + "\nNotes:\n\n" +
               benchNotes(rows, true);
    }
    return heading + "\n" + machine + "\n\n" + table + "\nNotes:\n" + benchNotes(rows, false);
}

bool replaceMeasurement(std::string* page, const std::string& text) {
    size_t begin = page->find(BENCH_BEGIN_MARKER);
    if (begin == std::string::npos) {
        return false;
    }
    // Moves past the marker, so that the replacement starts behind it and the marker stays.
    begin += std::string(BENCH_BEGIN_MARKER).size();
    // Searching from begin ignores an end marker that stands earlier in the page, so end - begin
    // cannot wrap around.
    size_t end = page->find(BENCH_END_MARKER, begin);
    if (end == std::string::npos) {
        return false;
    }
    // Reached only with both markers found; on false the page is unchanged.
    page->replace(begin, end - begin, "\n\n" + text + "\n");
    return true;
}
