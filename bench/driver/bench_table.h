// The one table the benchmark prints, a row per comparison numbered by its place in the table,
// and its notes; as text for a terminal or as the markdown of docs/performance.md.
#ifndef TARN_BENCH_TABLE_H
#define TARN_BENCH_TABLE_H

#include "bench_json.h"

// The markers of docs/performance.md between which the latest table stands.
extern const char* const BENCH_BEGIN_MARKER;
extern const char* const BENCH_END_MARKER;

// The table: ratio, interval, target and verdict of each row; with judged false (a smoke run)
// the verdict column reads "-" for every row.
std::string benchTable(const std::vector<BenchRow>& rows, bool judged);
// A note for every row with numbers or a note behind it: "N. text" lines, or with markdown
// "- Row N: text" items.
std::string benchNotes(const std::vector<BenchRow>& rows, bool markdown);
// The whole report of a run: its heading, the machine, the table (judged unless a smoke run)
// and the notes, as text or as markdown.
std::string benchReport(const BenchRun& run, const std::vector<BenchRow>& rows, bool markdown);
// Replaces what stands between the two markers in page by text; false when page lacks them.
bool replaceMeasurement(std::string* page, const std::string& text);

#endif
