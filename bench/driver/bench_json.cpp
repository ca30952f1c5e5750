// Writing and reading the results document through nlohmann's JSON library, which is used here
// without its exceptions: parsing reports a bad document by a discarded value, and every field
// is tested for its type before it is read. The fields of a run and of a row are named once, in
// runFields and rowFields, which both write and read them.
#include "bench_json.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <type_traits>

typedef nlohmann::json Json;

// One pass over the fields of a record: writing them into to, or reading them from from (the
// first field missing or of another type noted in error).
struct FieldPass {
    Json* to;
    const Json* from;
    std::string error;
};

// Writes or reads one field: a string, a number or a boolean.
template <typename Value> static void field(FieldPass* p, const char* name, Value* value) {
    if (p->to != NULL) {
        (*p->to)[name] = *value;
        return;
    }
    auto found = p->from->find(name);
    bool fits =
        found != p->from->end() && (std::is_same<Value, std::string>::value ? found->is_string()
                                    : std::is_same<Value, bool>::value      ? found->is_boolean()
                                                                            : found->is_number());
    if (fits) {
        *value = found->get<Value>();
    } else if (p->error.empty()) {
        p->error = benchFormat("no field \"%s\" of its type", name);
    }
}

// Writes or reads an enumerator by its name among count names.
static void field(FieldPass* p, const char* name, int* value, const char* const* names, int count) {
    std::string text = names[*value];
    field(p, name, &text);
    int i = 0;
    while (i < count && text != names[i]) {
        i++;
    }
    if (i < count) {
        *value = i;
    } else if (p->error.empty()) {
        p->error = benchFormat("unknown %s \"%s\"", name, text.c_str());
    }
}

static const char* const GOAL_NAMES[] = {"at least", "at most", "none"};

// Passes over every field of a row.
static void rowFields(FieldPass* p, BenchRow* row) {
    int kind = row->kind, goal = row->target.goal;
    field(p, "kind", &kind, BENCH_KIND_NAMES, KIND_COUNT);
    field(p, "what", &row->what);
    field(p, "tarnLabel", &row->tarn.label);
    field(p, "tarnKey", &row->tarn.key);
    field(p, "againstLabel", &row->against.label);
    field(p, "againstKey", &row->against.key);
    field(p, "goal", &goal, GOAL_NAMES, 3);
    field(p, "bound", &row->target.bound);
    field(p, "ratio", &row->measured.ratio);
    field(p, "low", &row->measured.low);
    field(p, "high", &row->measured.high);
    field(p, "exact", &row->measured.exact);
    field(p, "note", &row->note);
    field(p, "detail", &row->detail);
    row->kind = (BenchKind)kind;
    row->target.goal = (BenchGoal)goal;
}

// Passes over every field of a run.
static void runFields(FieldPass* p, BenchRun* run) {
    field(p, "smoke", &run->smoke);
    field(p, "blocks", &run->blocks);
    field(p, "windows", &run->windows);
    field(p, "measureCpu", &run->measureCpu);
    field(p, "seconds", &run->seconds);
    field(p, "date", &run->date);
    field(p, "cores", &run->cores);
    field(p, "cpuModel", &run->cpuModel);
    field(p, "renderer", &run->renderer);
    field(p, "processors", &run->processors);
    field(p, "lanes", &run->lanes);
    field(p, "pinned", &run->pinned);
    field(p, "steal", &run->steal);
    field(p, "load", &run->load);
}

std::string benchJson(const BenchRun& run, const std::vector<BenchRow>& rows) {
    Json document = {{"run", Json::object()}, {"rows", Json::array()}};
    FieldPass pass = {&document["run"], NULL, ""};
    BenchRun facts = run;
    runFields(&pass, &facts);
    for (BenchRow row : rows) {
        Json object = Json::object();
        pass.to = &object;
        rowFields(&pass, &row);
        document["rows"].push_back(object);
    }
    // Invalid UTF-8 in a text (a renderer's name, say) is replaced rather than thrown about.
    return document.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool readBenchJson(const std::string& text, BenchRun* run, std::vector<BenchRow>* rows,
                   std::string* error) {
    Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("run") ||
        !document["run"].is_object() || !document.contains("rows") ||
        !document["rows"].is_array()) {
        *error = "not the benchmark's results: no \"run\" object and \"rows\" array";
        return false;
    }
    FieldPass pass = {NULL, &document["run"], ""};
    runFields(&pass, run);
    rows->assign(document["rows"].size(), BenchRow());
    for (size_t i = 0; i < rows->size() && pass.error.empty(); i++) {
        pass.from = &document["rows"][i];
        if (pass.from->is_object()) {
            rowFields(&pass, &(*rows)[i]);
        } else {
            pass.error = "not an object";
        }
        if (!pass.error.empty()) {
            pass.error = benchFormat("row %zu: ", i + 1) + pass.error;
        }
    }
    *error = pass.error;
    return pass.error.empty();
}

bool readFile(const std::string& path, std::string* text) {
    std::ifstream in(path);
    std::stringstream whole;
    whole << in.rdbuf();
    *text = whole.str();
    return (bool)in;
}
