// The table of rows: numbered by their place, the program rows made from the names given, the
// verdict column left blank for a smoke run, the notes keyed by row number, the results read
// back as they were written, and the page's measurement replaced between its markers.
#include "bench_table.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

static BenchPlan twoPrograms() {
    BenchPlan plan;
    plan.programs = {"first_program", "second_program"};
    return plan;
}

static std::vector<std::string> tableLines(const std::string& table) {
    std::vector<std::string> lines;
    std::istringstream in(table);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("| ", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(bench_table, ProgramRowsFollowTheProgramsGiven) {
    std::vector<BenchRow> rows = benchRows(twoPrograms());
    // Every program has a frame-rate and a start-up row against its bare loop (with GLEW, judged),
    // and a resident-memory row.
    for (const char* name : {"first_program", "second_program"}) {
        for (BenchKind kind : {KIND_FRAME_RATE, KIND_START_UP, KIND_MEMORY}) {
            std::vector<size_t> places = rowsOf(rows, {kind}, name);
            ASSERT_EQ(places.size(), 1u) << name << " " << BENCH_KIND_NAMES[kind];
            if (kind != KIND_MEMORY) {
                EXPECT_EQ(rows[places[0]].against.key, std::string("bare_") + name);
            }
        }
    }
    // The loops that draw indexed_quad's frame come only with indexed_quad, and its start-up
    // row, judged against the bare loop with GLEW, is followed by one against it without GLEW.
    EXPECT_TRUE(rowsOf(rows, {KIND_FRAME_LIMIT, KIND_OTHER_LIBRARY}).empty());
    BenchPlan plan = twoPrograms();
    plan.programs.push_back("indexed_quad");
    std::vector<BenchRow> more = benchRows(plan);
    EXPECT_EQ(rowsOf(more, {KIND_FRAME_LIMIT}, "indexed_quad").size(), 1u);
    EXPECT_EQ(rowsOf(more, {KIND_OTHER_LIBRARY}, "indexed_quad").size(), 2u);
    std::vector<size_t> starts = rowsOf(more, {KIND_START_UP}, "indexed_quad");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1], starts[0] + 1);
    EXPECT_EQ(more[starts[0]].against.key, "bare_indexed_quad");
    EXPECT_EQ(more[starts[0]].target.goal, GOAL_AT_MOST);
    EXPECT_EQ(more[starts[1]].against.key, "bare_indexed_quad_noglew");
    EXPECT_EQ(more[starts[1]].target.goal, GOAL_NONE);
}

TEST(bench_table, PictureRowsJudgeTheFloorAndShowIMGLoadAlone) {
    std::vector<BenchRow> rows = benchRows(twoPrograms());
    // JPEG and PNG against the floor and IMG_Load alone, the PNG with ancillary chunks against
    // the floor.
    std::vector<size_t> times = rowsOf(rows, {KIND_PICTURE_TIME});
    ASSERT_EQ(times.size(), 5u);
    for (size_t i : times) {
        const BenchRow& row = rows[i];
        bool floor = row.against.key.rfind("floor/", 0) == 0;
        EXPECT_EQ(row.target.goal, floor ? GOAL_AT_MOST : GOAL_NONE) << row.against.label;
        if (floor) {
            EXPECT_DOUBLE_EQ(row.target.bound, 1.05);
        } else {
            EXPECT_EQ(row.against.label, "IMG_Load alone");
        }
    }
}

TEST(bench_table, NumbersRowsByTheirPlace) {
    std::vector<BenchRow> rows = benchRows(twoPrograms());
    std::vector<std::string> lines = tableLines(benchTable(rows, true));
    // The heading, then a line a row.
    ASSERT_EQ(lines.size(), rows.size() + 1);
    for (size_t i = 0; i < rows.size(); i++) {
        EXPECT_EQ(
            lines[i + 1].rfind("| " + std::to_string(i + 1) + " | " + rows[i].what + " | ", 0), 0u)
            << lines[i + 1];
    }
}

TEST(bench_table, SmokeTableJudgesNothing) {
    std::vector<BenchRow> rows = benchRows(twoPrograms());
    for (BenchRow& row : rows) {
        row.measured.ratio = 2.5; // far outside every target
        row.measured.low = 2;
        row.measured.high = 3;
    }
    const std::regex judged(R"(.* \| (pass|miss|not resolved|info) \|)");
    const std::regex blank(R"(.* \| - \|)");
    std::vector<std::string> full = tableLines(benchTable(rows, true));
    std::vector<std::string> smoke = tableLines(benchTable(rows, false));
    for (size_t i = 1; i < smoke.size(); i++) {
        EXPECT_TRUE(std::regex_match(full[i], judged)) << full[i];
        EXPECT_TRUE(std::regex_match(smoke[i], blank)) << smoke[i];
        EXPECT_EQ(smoke[i].find("miss"), std::string::npos) << smoke[i];
    }
}

TEST(bench_table, NotesAreKeyedByRowNumber) {
    std::vector<BenchRow> rows = benchRows(twoPrograms());
    rows[0].detail = "numbers of the first row.";
    std::string text = benchNotes(rows, false);
    std::string markdown = benchNotes(rows, true);
    EXPECT_EQ(text.rfind("1. numbers of the first row.\n", 0), 0u) << text;
    EXPECT_EQ(markdown.rfind("- Row 1: numbers of the first row.\n", 0), 0u) << markdown;
    // The floor row's note says what the other side does.
    size_t floor = rowsOf(rows, {KIND_PICTURE_TIME})[0];
    std::string key = "- Row " + std::to_string(floor + 1) + ": tarnLoadImage is IMG_Load plus";
    EXPECT_NE(markdown.find(key), std::string::npos) << markdown;
}

TEST(bench_table, ReadsBackTheResultsAsWritten) {
    BenchRun run;
    run.smoke = true;
    run.blocks = 4;
    run.measureCpu = 1.5;
    run.cpuModel = "a \"quoted\" back\\slash, tab\t and line\n × 2";
    std::vector<BenchRow> rows = benchRows(twoPrograms());
    rows[0].measured = {0.1234567890123, false, 0.1, 0.2};
    rows[1].measured.exact = true;
    std::string text = benchJson(run, rows);
    BenchRun back;
    std::vector<BenchRow> rowsBack;
    std::string error;
    ASSERT_TRUE(readBenchJson(text, &back, &rowsBack, &error)) << error << "\n" << text;
    // Every fact and every row as it was: the whole report prints the same.
    EXPECT_EQ(back.cpuModel, run.cpuModel);
    EXPECT_EQ(rowsBack[0].measured.ratio, rows[0].measured.ratio);
    EXPECT_EQ(benchReport(back, rowsBack, true), benchReport(run, rows, true));

    // What is not a document of results is refused with a reason.
    std::string wrongKind = text;
    wrongKind.replace(wrongKind.find("\"frame rate\""), 12, "\"frame time\"");
    for (const std::string& bad :
         {std::string("{"), std::string("[1, 2]"), std::string("{\"run\": {}, \"rows\": []}"),
          text.substr(0, text.size() / 2), wrongKind}) {
        error.clear();
        EXPECT_FALSE(readBenchJson(bad, &back, &rowsBack, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(bench_table, ReplacesTheMeasurementBetweenTheMarkers) {
    std::string page = std::string("# Performance\n\nMethod.\n\n") + BENCH_BEGIN_MARKER +
                       "\nold table\n" + BENCH_END_MARKER + "\n\nAfter.\n";
    ASSERT_TRUE(replaceMeasurement(&page, "new table\n"));
    EXPECT_EQ(page, std::string("# Performance\n\nMethod.\n\n") + BENCH_BEGIN_MARKER +
                        "\n\nnew table\n\n" + BENCH_END_MARKER + "\n\nAfter.\n");
    // Once more gives the same page: the markers stay where they were.
    std::string again = page;
    ASSERT_TRUE(replaceMeasurement(&again, "new table\n"));
    EXPECT_EQ(again, page);
    std::string noEnd = std::string("text ") + BENCH_BEGIN_MARKER + " table";
    EXPECT_FALSE(replaceMeasurement(&noEnd, "new"));
    std::string none = "no markers";
    EXPECT_FALSE(replaceMeasurement(&none, "new"));
    EXPECT_EQ(none, "no markers");
}
