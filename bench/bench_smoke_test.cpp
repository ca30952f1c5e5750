// The benchmark still runs: its smoke mode ends with status 0 and writes results in which every
// row is measured and the program table's programs have their rows; the printer makes one table
// from them, its heading saying that the numbers mean nothing and its verdicts judging nothing.
// Nothing here looks at what the ratios are or at how long anything took, so a loaded machine
// cannot fail it.
#include "bench_json.h"
#include "program_run.h"
#include "tarn_programs.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

TEST(bench_smoke, WritesEveryRowMeasuredAndTheTablePrintsThem) {
    std::string folder = makeTempFolder("bench_smoke");
    ASSERT_FALSE(folder.empty());
    std::string results = folder + "/results.json";
    ProgramOptions options;
    options.path = TARN_BENCH_PROGRAM;
    options.args = {"--smoke", "--json", results};
    options.probe = false;
    // The limit only catches a run that never ends: on two busy processors the smoke run
    // takes a few minutes.
    ProgramRun run = runProgram(options, "", 280);
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("done"), std::string::npos) << run.err;

    BenchRun facts;
    std::vector<BenchRow> rows;
    std::string text, error;
    ASSERT_TRUE(readFile(results, &text));
    ASSERT_TRUE(readBenchJson(text, &facts, &rows, &error)) << error << "\n" << text;
    EXPECT_TRUE(facts.smoke);
    ASSERT_FALSE(rows.empty());

    // Every row measured; every program has its resident-memory, frame-rate and start-up rows
    // against its bare loop.
    std::map<std::string, int> rowsOf;
    for (const BenchRow& row : rows) {
        EXPECT_GE(row.measured.ratio, 0)
            << row.what << ", " << row.tarn.label << ": " << row.detail;
        rowsOf[std::string(BENCH_KIND_NAMES[row.kind]) + " " + row.tarn.key + " " +
               row.against.key]++;
    }
    for (const TarnProgramInfo& program : tarnPrograms) {
        std::string name = program.name;
        EXPECT_EQ(rowsOf["memory " + name + " " + name], 1) << name;
        EXPECT_EQ(rowsOf["frame rate " + name + " bare_" + name], 1) << name;
        EXPECT_EQ(rowsOf["start-up " + name + " bare_" + name], 1) << name;
    }

    // The printer: the heading says it is a smoke run, and one table holds the heading and a
    // line a row, each row's verdict "-" (bench_table_test checks the table's form).
    ProgramOptions print;
    print.path = TARN_BENCH_TABLE_PROGRAM;
    print.args = {results};
    print.probe = false;
    ProgramRun table = runProgram(print, "", 30);
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_NE(table.out.find("(smoke: the numbers mean nothing and nothing is judged)"),
              std::string::npos)
        << table.out;
    std::istringstream lines(table.out);
    std::string line;
    size_t tableLines = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("| ", 0) == 0) {
            tableLines++;
            EXPECT_TRUE(tableLines == 1 || line.rfind(" | - |") == line.size() - 6) << line;
        }
    }
    EXPECT_EQ(tableLines, rows.size() + 1) << table.out;
}
