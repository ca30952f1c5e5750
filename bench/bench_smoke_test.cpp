// The benchmark still runs: its smoke mode ends with status 0, says on standard error what it
// is doing, and prints one table of the right form, its heading saying that the numbers mean
// nothing and its verdict column judging nothing. The rows are numbered in order, the program
// table's programs have their rows, and every row is named by the progress line of its phase.
// Nothing here looks at what the ratios are or at how long anything took, so a loaded machine
// cannot fail it.
#include "program_run.h"
#include "tarn_programs.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

// The row numbers a progress line names: "row 2 of 36", "rows 1 and 9 to 11 of 36".
static std::set<int> namedRows(const std::string& line, int* total) {
    std::set<int> rows;
    std::smatch match;
    if (!std::regex_search(line, match, std::regex(R"(rows? ([0-9, andto]+) of (\d+))"))) {
        return rows;
    }
    *total = std::stoi(match[2]);
    std::string list = std::regex_replace(match[1].str(), std::regex(" and "), ", ");
    std::istringstream parts(list);
    std::string part;
    while (std::getline(parts, part, ',')) {
        int first = 0, last = 0;
        if (sscanf(part.c_str(), " %d to %d", &first, &last) == 2) {
            for (int n = first; n <= last; n++) {
                rows.insert(n);
            }
        } else if (sscanf(part.c_str(), " %d", &first) == 1) {
            rows.insert(first);
        }
    }
    return rows;
}

TEST(bench_smoke, PrintsOneTableOfTheRightFormWithEveryRowMeasured) {
    ProgramOptions options;
    options.path = TARN_BENCH_PROGRAM;
    options.args = {"--smoke"};
    options.probe = false;
    // The limit only catches a run that never ends: on two busy processors the smoke run
    // takes a few minutes.
    ProgramRun run = runProgram(options, "", 280);
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("(smoke: the numbers mean nothing and nothing is judged)"),
              std::string::npos)
        << run.out;

    // Number, measurement, tarn side, against, a measured ratio, an interval (or "exact"), a
    // target, and "-" where a full run gives its verdict.
    const std::regex row(R"(\| (\d+) \| ([^|]+) \| ([^|]+) \| [^|]+ \| \d+\.\d{3} \| )"
                         R"((\d+\.\d{3} to \d+\.\d{3}|exact) \| ((>=|<=) \d\.\d\d|none) \| - \|)");
    std::istringstream lines(run.out);
    std::string line;
    int headers = 0;
    std::vector<std::string> kinds, tarnSides;
    while (std::getline(lines, line)) {
        std::smatch match;
        if (line.rfind("| # | measurement |", 0) == 0) {
            headers++;
        } else if (line.rfind("| ", 0) == 0) {
            ASSERT_TRUE(std::regex_match(line, match, row)) << line;
            EXPECT_EQ(std::stoi(match[1]), (int)kinds.size() + 1) << line;
            kinds.push_back(match[2]);
            tarnSides.push_back(match[3]);
        }
    }
    EXPECT_EQ(headers, 1) << run.out;

    // Every program has its resident-memory row, and each with a bare loop its frame-rate and
    // start-up rows.
    std::map<std::string, int> rowsOf;
    for (size_t i = 0; i < kinds.size(); i++) {
        std::string program = tarnSides[i].substr(0, tarnSides[i].find(' '));
        rowsOf[kinds[i] + " " + program]++;
    }
    for (const TarnProgramInfo& program : tarnPrograms) {
        EXPECT_EQ(rowsOf[std::string("resident memory ") + program.name], 1) << program.name;
    }
    std::istringstream bare(TARN_BENCH_BARE_PROGRAMS);
    std::string name;
    while (bare >> name) {
        EXPECT_EQ(rowsOf["frame rate " + name], 1) << name;
        EXPECT_EQ(rowsOf["start to first frame " + name], 1) << name;
    }

    // Each phase's progress names rows of its own measurement, and together they name them all.
    const std::map<std::string, std::string> phases = {{"frame rates", "frame rate"},
                                                       {"picture decoding", "picture"},
                                                       {"start-up", "start to first frame"},
                                                       {"dispatch cost", "dispatch cost"},
                                                       {"resident memory", "resident memory"}};
    std::set<int> named;
    std::istringstream progress(run.err);
    while (std::getline(progress, line)) {
        for (const auto& phase : phases) {
            if (line.find("  " + phase.first + ", ") == std::string::npos) {
                continue;
            }
            int total = 0;
            std::set<int> rows = namedRows(line, &total);
            EXPECT_FALSE(rows.empty()) << line;
            EXPECT_EQ(total, (int)kinds.size()) << line;
            for (int n : rows) {
                ASSERT_TRUE(n >= 1 && n <= (int)kinds.size()) << line;
                EXPECT_EQ(kinds[n - 1].rfind(phase.second, 0), 0u) << line;
                named.insert(n);
            }
        }
    }
    EXPECT_EQ(named.size(), kinds.size()) << run.err;
    EXPECT_NE(run.err.find("done"), std::string::npos) << run.err;
}
