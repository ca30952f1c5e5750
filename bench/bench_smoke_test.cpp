// The benchmark still runs: its smoke mode ends with status 0, says on standard error what it
// is doing, and writes results in which every row is measured and the program table's programs
// have their rows; the table printer makes one table of the right form from them, its heading
// saying that the numbers mean nothing and its verdict column judging nothing. Nothing here
// looks at what the ratios are or at how long anything took, so a loaded machine cannot fail it.
#include "bench_json.h"
#include "program_run.h"
#include "tarn_programs.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

TEST(bench_smoke, WritesEveryRowMeasuredAndTheTablePrintsThem) {
    std::string folder = makeTempFolder("bench_smoke");
    ASSERT_FALSE(folder.empty());
    std::string results = folder + "/results.json";
    ProgramOptions options;
    options.path = TARN_BENCH_PROGRAM;
    options.args = {"--smoke", "--json", results};
    options.probe = false;
    ProgramRun run = runProgram(options, "", 110);
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("done"), std::string::npos) << run.err;

    std::ifstream in(results);
    std::stringstream text;
    text << in.rdbuf();
    BenchRun facts;
    std::vector<BenchRow> rows;
    std::string error;
    ASSERT_TRUE(readBenchJson(text.str(), &facts, &rows, &error)) << error << "\n" << text.str();
    EXPECT_TRUE(facts.smoke);
    ASSERT_FALSE(rows.empty());

    // Every row measured, its interval around its ratio; every program has its resident-memory,
    // frame-rate and start-up rows against its bare loop.
    std::map<std::string, int> rowsOf;
    for (const BenchRow& row : rows) {
        EXPECT_GE(row.measured.ratio, 0)
            << row.what << ", " << row.tarn.label << ": " << row.detail;
        if (!row.measured.exact) {
            EXPECT_LE(row.measured.low, row.measured.ratio) << row.what << ", " << row.tarn.label;
            EXPECT_GE(row.measured.high, row.measured.ratio) << row.what << ", " << row.tarn.label;
        }
        rowsOf[std::string(BENCH_KIND_NAMES[row.kind]) + " " + row.tarn.key + " " +
               row.against.key]++;
    }
    for (const TarnProgramInfo& program : tarnPrograms) {
        std::string name = program.name;
        EXPECT_EQ(rowsOf["memory " + name + " " + name], 1) << name;
        EXPECT_EQ(rowsOf["frame rate " + name + " bare_" + name], 1) << name;
        EXPECT_EQ(rowsOf["start-up " + name + " bare_" + name], 1) << name;
    }

    // The printer: the heading says it is a smoke run, and one table holds a line a row, in
    // order, with a ratio, an interval (or "exact"), a target and "-" for its verdict.
    ProgramOptions print;
    print.path = TARN_BENCH_TABLE_PROGRAM;
    print.args = {results};
    print.probe = false;
    ProgramRun table = runProgram(print, "", 30);
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_NE(table.out.find("(smoke: the numbers mean nothing and nothing is judged)"),
              std::string::npos)
        << table.out;
    const std::regex line(R"(\| (\d+) \| ([^|]+) \| [^|]+ \| [^|]+ \| \d+\.\d{3} \| )"
                          R"((\d+\.\d{3} to \d+\.\d{3}|exact) \| ((>=|<=) \d\.\d\d|none) \| - \|)");
    std::istringstream lines(table.out);
    std::string printed;
    int headers = 0;
    size_t count = 0;
    while (std::getline(lines, printed)) {
        std::smatch match;
        if (printed.rfind("| # | measurement |", 0) == 0) {
            headers++;
        } else if (printed.rfind("| ", 0) == 0) {
            ASSERT_TRUE(std::regex_match(printed, match, line)) << printed;
            ASSERT_LT(count, rows.size()) << printed;
            EXPECT_EQ(std::stoi(match[1]), (int)count + 1) << printed;
            EXPECT_EQ(match[2].str(), rows[count].what) << printed;
            count++;
        }
    }
    EXPECT_EQ(headers, 1) << table.out;
    EXPECT_EQ(count, rows.size()) << table.out;
}
