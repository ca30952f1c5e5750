// Recording a program's calls with apitrace and parsing the text of "apitrace dump".
#include "call_trace.h"

#include "temp_folder.h"

#include <ctype.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <sstream>

// Splits "a = 1, b = {2, 3}, c = \"x, y\"" at the commas outside brackets and quotes.
static std::vector<std::pair<std::string, std::string>> splitArguments(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> arguments;
    int depth = 0;
    bool quoted = false;
    size_t start = 0;
    // The loop runs one step past the end and reads a comma there, so the last argument is cut off
    // by the same branch as the others. In "a = 1, b = {2, 3}" the cuts fall at index 5 and at the
    // end, index 17; the comma at 13 is seen at depth 1 and stays in the value.
    for (size_t i = 0; i <= text.size(); i++) {
        char c = i < text.size() ? text[i] : ',';
        if (quoted) {
            if (c == '\\') {
                // The character after a backslash is skipped, so an escaped quote does not end the
                // string.
                i++;
            } else if (c == '"') {
                quoted = false;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '(' || c == '{' || c == '[') {
            depth++;
        } else if (c == ')' || c == '}' || c == ']') {
            depth--;
        } else if (c == ',' && depth == 0) {
            std::string item = text.substr(start, i - start);
            size_t first = item.find_first_not_of(' ');
            // A blank item is dropped. This is how a call with empty parentheses gets no
            // arguments, since the added comma at the end still cuts one empty item.
            if (first != std::string::npos) {
                item = item.substr(first);
                // Only the first " = " separates name from value, so a later one stays in the
                // value. An item without any is kept under an empty name, which preserves the
                // position of the arguments after it.
                size_t equals = item.find(" = ");
                if (equals == std::string::npos) {
                    arguments.push_back({"", item});
                } else {
                    arguments.push_back({item.substr(0, equals), item.substr(equals + 3)});
                }
            }
            start = i + 1;
        }
    }
    return arguments;
}

// Parses one dumped line; false for lines that are no call (comments, blank lines).
static bool parseCall(const std::string& line, TracedCall* call) {
    size_t i = 0;
    while (i < line.size() && isdigit((unsigned char)line[i])) {
        i++;
    }
    // A call line needs digits from its first column and then a space.
    if (i == 0 || i >= line.size() || line[i] != ' ') {
        return false;
    }
    // The number is stored before the parenthesis is looked for, so call may be partly filled when
    // the result is false; the caller must then discard it.
    call->number = strtol(line.c_str(), nullptr, 10);
    size_t open = line.find('(', i);
    if (open == std::string::npos) {
        return false;
    }
    // For "2020 glBufferData(target = ..." i is 4 and open is 17, so the name is the 12 characters
    // from index 5.
    call->name = line.substr(i + 1, open - i - 1);
    int depth = 0;
    bool quoted = false;
    size_t close = open;
    // Looks for the parenthesis that matches the one at open, passing over nested ones and those
    // inside quoted strings. When a line ends before the match, close stops at or just beyond the
    // end; the arguments are then the remainder of the line, and the check below keeps substr
    // within its range.
    for (; close < line.size(); close++) {
        char c = line[close];
        if (quoted) {
            if (c == '\\') {
                close++;
            } else if (c == '"') {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == '(') {
            depth++;
        } else if (c == ')' && --depth == 0) {
            break;
        }
    }
    call->arguments = splitArguments(line.substr(open + 1, close - open - 1));
    std::string rest = close < line.size() ? line.substr(close + 1) : std::string();
    // The mark has to be read before the trailing comment is cut off. A rest of " = 3 // fake"
    // gives fake true and the result "3".
    call->fake = rest.find("// fake") != std::string::npos;
    size_t comment = rest.find(" //");
    if (comment != std::string::npos) {
        rest = rest.substr(0, comment);
    }
    // The comparison needs the separator at the very start of the rest, directly behind the
    // closing parenthesis; anything else counts as no result.
    call->result = rest.compare(0, 3, " = ") == 0 ? rest.substr(3) : std::string();
    return true;
}

// Works in two runs of apitrace: the first records the program into calls.trace, the second prints
// that file as text, which parseCall turns into calls. On failure error is set, and trace keeps
// what was filled in so far, such as the folder and the run's output.
bool traceProgram(const std::string& program, const std::string& display, long escapeAfter,
                  const std::string& frames,
                  const std::vector<std::pair<std::string, std::string>>& env, bool blobs,
                  CallTrace* trace, std::string* error) {
    trace->dir = makeTempFolder("tarn-trace");
    if (trace->dir.empty()) {
        *error = "no folder for the trace";
        return false;
    }
    std::string file = trace->dir + "/calls.trace";
    std::string path = programPath(program);

    // apitrace preloads its wrapper after the frame probe. The probe is loaded into apitrace's
    // own process too, where it sees no frame, so the probe's frame count is not the program's.
    ProgramOptions options;
    options.path = TARN_APITRACE;
    options.workdir = path.substr(0, path.rfind('/'));
    options.args = {"trace", "--output=" + file, path};
    options.env = env;
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", std::to_string(escapeAfter)});
    options.env.push_back({"TARN_PROBE_FRAMES", frames});
    // A positive exit status of the traced run is accepted here and left in trace->run for the
    // caller to judge; only a timeout or a negative status stops the work.
    trace->run = runProgram(options, display, 90);
    if (trace->run.timedOut || trace->run.exitCode < 0) {
        *error = "the traced program did not end by itself: " + trace->run.err;
        return false;
    }

    ProgramOptions dump;
    dump.path = TARN_APITRACE;
    dump.workdir = trace->dir; // where --blobs writes its files
    dump.probe = false;
    // parseCall depends on both switches: colour codes could stand before the call number, and a
    // call spread over several lines could not be read line by line.
    dump.args = {"dump", "--color=never", "--multiline=false"};
    if (blobs) {
        dump.args.push_back("--blobs");
    }
    dump.args.push_back(file);
    ProgramRun dumped = runProgram(dump, "", 90);
    if (dumped.exitCode != 0) {
        *error = "apitrace dump failed: " + dumped.err;
        return false;
    }
    std::istringstream lines(dumped.out);
    std::string line;
    // Emptied first, so that a CallTrace used twice does not mix the calls of two runs.
    trace->calls.clear();
    while (std::getline(lines, line)) {
        TracedCall call;
        if (parseCall(line, &call)) {
            trace->calls.push_back(call);
        }
    }
    if (trace->calls.empty()) {
        *error = "the trace holds no call";
        return false;
    }
    return true;
}

// The first argument of that name wins. An argument dumped with an empty value cannot be told from
// a missing one.
std::string callArgument(const TracedCall& call, const std::string& name) {
    for (const auto& argument : call.arguments) {
        if (argument.first == name) {
            return argument.second;
        }
    }
    return "";
}

// Finds the file by the call's number, so the trace must have been read with blobs set to true. A
// file that cannot be opened gives an empty vector and no error.
std::vector<unsigned char> callBlob(const CallTrace& trace, const TracedCall& call) {
    std::ifstream in(trace.dir + "/blob_call" + std::to_string(call.number) + ".bin",
                     std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}

// Counts by name alone, whatever the call's fake mark says.
long tracedFrames(const CallTrace& trace) {
    long frames = 0;
    for (const TracedCall& call : trace.calls) {
        if (call.name == "glXSwapBuffers") {
            frames++;
        }
    }
    return frames;
}
