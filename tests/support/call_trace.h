// Call traces of a program's OpenGL calls, recorded with apitrace and read back from its dump.
#ifndef TARN_TEST_CALL_TRACE_H
#define TARN_TEST_CALL_TRACE_H

#include "program_run.h"

#include <string>
#include <utility>
#include <vector>

// One call as the dump shows it: "2020 glBufferData(target = GL_ARRAY_BUFFER, size = 48, ...)".
struct TracedCall {
    long number = 0;
    std::string name;
    std::vector<std::pair<std::string, std::string>> arguments; // name, value as dumped
    std::string result;                                         // empty for none
    bool fake = false; // recorded by the tracer itself, not a call of the program as made
};

struct CallTrace {
    std::string dir; // the trace file and the blobs dumped from it
    ProgramRun run;  // the traced program's run (its probe count is not usable: see traceProgram)
    std::vector<TracedCall> calls;
};

// Runs a program of the project under apitrace on display, with the frame probe pressing
// Escape after frame escapeAfter and saving the frames listed in frames, then reads the trace,
// dumping the blobs (data handed over through pointers) into trace->dir when blobs is true.
bool traceProgram(const std::string& program, const std::string& display, long escapeAfter,
                  const std::string& frames,
                  const std::vector<std::pair<std::string, std::string>>& env, bool blobs,
                  CallTrace* trace, std::string* error);
// The dumped text of the named argument of call, or "" when it has none of that name.
std::string callArgument(const TracedCall& call, const std::string& name);
// The bytes of the blob that call handed over, as dumped into the trace's folder.
std::vector<unsigned char> callBlob(const CallTrace& trace, const TracedCall& call);
// The number of frames in the trace: the buffer swaps it holds.
long tracedFrames(const CallTrace& trace);

#endif
