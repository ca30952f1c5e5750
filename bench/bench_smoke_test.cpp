// The benchmark still runs: its smoke mode ends with status 0, says on standard error what it
// is doing, and prints a well-formed table with a measured ratio and an interval (or "exact")
// in every row. Nothing here looks at what the ratios are or at how long anything took, so a
// loaded machine cannot fail it.
#include "program_run.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

TEST(BenchSmoke, PrintsOneWellFormedTableWithEveryRowMeasured) {
    ProgramOptions options;
    options.path = TARN_BENCH_PROGRAM;
    options.args = {"--smoke"};
    options.probe = false;
    ProgramRun run = runProgram(options, "", 110);
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::regex row(R"(\| \d+ \| [^|]+ \| [^|]+ \| [^|]+ \| \d+\.\d{3} \| )"
                         R"((\d+\.\d{3} to \d+\.\d{3}|exact) \| ((>=|<=) \d\.\d\d|none) \| )"
                         R"((pass|miss|not resolved|info) \|)");
    std::istringstream lines(run.out);
    std::string line;
    int headers = 0, rows = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("| # | measurement |", 0) == 0) {
            headers++;
        } else if (line.rfind("| ", 0) == 0 && line.rfind("|---", 0) != 0) {
            EXPECT_TRUE(std::regex_match(line, row)) << line;
            rows++;
        }
    }
    EXPECT_EQ(headers, 1) << run.out;
    // Eight programs against their bare loops, the presenting limit, two other libraries, four
    // picture rows, two start-up rows, three dispatch rows and eight memory rows.
    EXPECT_EQ(rows, 28) << run.out;
    for (const char* phase : {"frame rates, row 2 of 28", "picture decoding", "start-up",
                              "dispatch cost", "resident memory", "done"}) {
        EXPECT_NE(run.err.find(phase), std::string::npos) << phase << " in\n" << run.err;
    }
}
