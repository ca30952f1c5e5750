// Writing and reading the results document: a small JSON reader (objects, arrays, strings,
// numbers, booleans, null) and the fields of a row and of a run, each named once in rowFields
// and runFields, which both write and read them.
#include "bench_json.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// A parsed JSON value.
struct Json {
    enum Type { NONE, BOOLEAN, NUMBER, STRING, ARRAY, OBJECT } type = NONE;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> fields;
};

// Where reading has come to in a document.
struct Reader {
    const char* text;
    size_t at;
    std::string error;
};

static bool fail(Reader* r, const char* what) {
    r->error = benchFormat("%s at offset %zu", what, r->at);
    return false;
}

static void skipSpace(Reader* r) {
    while (r->text[r->at] != 0 && strchr(" \n\t\r", r->text[r->at]) != NULL) {
        r->at++;
    }
}

// Takes c, after any white space.
static bool expect(Reader* r, char c) {
    skipSpace(r);
    if (r->text[r->at] != c) {
        return fail(r, benchFormat("expected '%c'", c).c_str());
    }
    r->at++;
    return true;
}

// Takes the word w (true, false, null).
static bool word(Reader* r, const char* w) {
    if (strncmp(r->text + r->at, w, strlen(w)) != 0) {
        return fail(r, "unknown word");
    }
    r->at += strlen(w);
    return true;
}

// Appends the UTF-8 bytes of a character below 0x10000.
static void appendUtf8(std::string* out, unsigned code) {
    if (code < 0x80) {
        *out += (char)code;
    } else if (code < 0x800) {
        *out += (char)(0xc0 | code >> 6);
        *out += (char)(0x80 | (code & 0x3f));
    } else {
        *out += (char)(0xe0 | code >> 12);
        *out += (char)(0x80 | ((code >> 6) & 0x3f));
        *out += (char)(0x80 | (code & 0x3f));
    }
}

// Reads a string with its escapes.
static bool readString(Reader* r, std::string* out) {
    static const char* const escaped = "\"\\/bfnrt";
    static const char* const meant = "\"\\/\b\f\n\r\t";
    if (!expect(r, '"')) {
        return false;
    }
    out->clear();
    while (r->text[r->at] != '"') {
        char c = r->text[r->at++];
        if ((unsigned char)c < 0x20) {
            return fail(r, "unended string or control character in it");
        }
        if (c != '\\') {
            *out += c;
            continue;
        }
        char e = r->text[r->at++];
        const char* plain = e != 0 ? strchr(escaped, e) : NULL;
        if (plain != NULL) {
            *out += meant[plain - escaped];
        } else if (e == 'u' && strspn(r->text + r->at, "0123456789abcdefABCDEF") >= 4) {
            appendUtf8(out, (unsigned)strtoul(std::string(r->text + r->at, 4).c_str(), NULL, 16));
            r->at += 4;
        } else {
            return fail(r, "bad escape");
        }
    }
    r->at++;
    return true;
}

// Reads one value, and within an array or object the values it holds.
static bool readValue(Reader* r, Json* v, int depth) {
    skipSpace(r);
    char c = r->text[r->at];
    if (depth > 16) {
        return fail(r, "nested too deeply");
    }
    if (c == '{' || c == '[') {
        v->type = c == '{' ? Json::OBJECT : Json::ARRAY;
        char end = c == '{' ? '}' : ']';
        r->at++;
        skipSpace(r);
        if (r->text[r->at] == end) {
            r->at++;
            return true;
        }
        for (;;) {
            std::string name;
            Json item;
            if (v->type == Json::OBJECT && !(readString(r, &name) && expect(r, ':'))) {
                return false;
            }
            if (!readValue(r, &item, depth + 1)) {
                return false;
            }
            if (v->type == Json::OBJECT) {
                v->fields.push_back({name, item});
            } else {
                v->items.push_back(item);
            }
            skipSpace(r);
            if (r->text[r->at] != ',') {
                return expect(r, end);
            }
            r->at++;
        }
    }
    if (c == '"') {
        v->type = Json::STRING;
        return readString(r, &v->text);
    }
    if (c == 't' || c == 'f') {
        v->type = Json::BOOLEAN;
        v->boolean = c == 't';
        return word(r, v->boolean ? "true" : "false");
    }
    if (c == 'n') {
        return word(r, "null");
    }
    char* end = NULL;
    v->type = Json::NUMBER;
    v->number = strtod(r->text + r->at, &end);
    if (end == r->text + r->at) {
        return fail(r, "expected a value");
    }
    r->at = (size_t)(end - r->text);
    return true;
}

static const Json* member(const Json& object, const char* name) {
    for (const auto& f : object.fields) {
        if (f.first == name) {
            return &f.second;
        }
    }
    return NULL;
}

static std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if ((unsigned char)c < 0x20) {
            out += benchFormat("\\u%04x", (unsigned)c);
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// One pass over the fields of a record: writing them into to, or reading them from the object
// from (the first field missing or of another type goes into error).
struct FieldPass {
    std::string* to;
    const Json* from;
    std::string error;
};

// Writes one field as name and text, or finds it among the object's fields with the type given.
static const Json* passField(FieldPass* p, const char* name, const std::string& text,
                             Json::Type type) {
    if (p->to != NULL) {
        *p->to += (p->to->empty() || p->to->back() == '{' ? "" : ", ") + quoted(name) + ": " + text;
        return NULL;
    }
    const Json* v = member(*p->from, name);
    if (v == NULL || v->type != type) {
        if (p->error.empty()) {
            p->error = benchFormat("no field \"%s\" of its type", name);
        }
        return NULL;
    }
    return v;
}

static void textField(FieldPass* p, const char* name, std::string* value) {
    const Json* v = passField(p, name, quoted(*value), Json::STRING);
    if (v != NULL) {
        *value = v->text;
    }
}

static void numberField(FieldPass* p, const char* name, double* value) {
    const Json* v = passField(p, name, benchFormat("%.17g", *value), Json::NUMBER);
    if (v != NULL) {
        *value = v->number;
    }
}

static void countField(FieldPass* p, const char* name, int* value) {
    double number = *value;
    numberField(p, name, &number);
    *value = (int)number;
}

static void flagField(FieldPass* p, const char* name, bool* value) {
    const Json* v = passField(p, name, *value ? "true" : "false", Json::BOOLEAN);
    if (v != NULL) {
        *value = v->boolean;
    }
}

// An enumerator by its name among count names.
static void nameField(FieldPass* p, const char* name, int* value, const char* const* names,
                      int count) {
    std::string text = *value >= 0 && *value < count ? names[*value] : "";
    textField(p, name, &text);
    for (int i = 0; p->to == NULL && i < count; i++) {
        if (text == names[i]) {
            *value = i;
            return;
        }
    }
    if (p->to == NULL && p->error.empty()) {
        p->error = benchFormat("unknown %s \"%s\"", name, text.c_str());
    }
}

static const char* const GOAL_NAMES[] = {"at least", "at most", "none"};

// Every field of a row, each named once for both directions.
static void rowFields(FieldPass* p, BenchRow* row) {
    int kind = row->kind, goal = row->target.goal;
    nameField(p, "kind", &kind, BENCH_KIND_NAMES, KIND_COUNT);
    textField(p, "what", &row->what);
    textField(p, "tarnLabel", &row->tarn.label);
    textField(p, "tarnKey", &row->tarn.key);
    textField(p, "againstLabel", &row->against.label);
    textField(p, "againstKey", &row->against.key);
    nameField(p, "goal", &goal, GOAL_NAMES, 3);
    numberField(p, "bound", &row->target.bound);
    numberField(p, "ratio", &row->measured.ratio);
    numberField(p, "low", &row->measured.low);
    numberField(p, "high", &row->measured.high);
    flagField(p, "exact", &row->measured.exact);
    textField(p, "note", &row->note);
    textField(p, "detail", &row->detail);
    row->kind = (BenchKind)kind;
    row->target.goal = (BenchGoal)goal;
}

// Every field of a run.
static void runFields(FieldPass* p, BenchRun* run) {
    flagField(p, "smoke", &run->smoke);
    countField(p, "blocks", &run->blocks);
    countField(p, "windows", &run->windows);
    numberField(p, "measureCpu", &run->measureCpu);
    numberField(p, "seconds", &run->seconds);
    textField(p, "date", &run->date);
    countField(p, "cores", &run->cores);
    textField(p, "cpuModel", &run->cpuModel);
    textField(p, "renderer", &run->renderer);
    textField(p, "processors", &run->processors);
    countField(p, "lanes", &run->lanes);
    flagField(p, "pinned", &run->pinned);
    numberField(p, "steal", &run->steal);
    numberField(p, "load", &run->load);
}

std::string benchJson(const BenchRun& run, const std::vector<BenchRow>& rows) {
    std::string object = "{";
    FieldPass pass = {&object, NULL, ""};
    BenchRun facts = run;
    runFields(&pass, &facts);
    std::string out = "{\"run\": " + object + "},\n \"rows\": [";
    for (size_t i = 0; i < rows.size(); i++) {
        object = "{";
        BenchRow row = rows[i];
        rowFields(&pass, &row);
        out += (i == 0 ? "\n  " : ",\n  ") + object + "}";
    }
    return out + "\n ]}\n";
}

bool readBenchJson(const std::string& text, BenchRun* run, std::vector<BenchRow>* rows,
                   std::string* error) {
    Reader reader = {text.c_str(), 0, ""};
    Json document;
    if (!readValue(&reader, &document, 0)) {
        *error = reader.error;
        return false;
    }
    const Json* facts = member(document, "run");
    const Json* list = member(document, "rows");
    if (facts == NULL || list == NULL || list->type != Json::ARRAY) {
        *error = "not the benchmark's results: no \"run\" and \"rows\"";
        return false;
    }
    FieldPass pass = {NULL, facts, ""};
    runFields(&pass, run);
    rows->assign(list->items.size(), BenchRow());
    for (size_t i = 0; i < list->items.size() && pass.error.empty(); i++) {
        pass.from = &list->items[i];
        rowFields(&pass, &(*rows)[i]);
        if (!pass.error.empty()) {
            pass.error = benchFormat("row %zu: ", i + 1) + pass.error;
        }
    }
    *error = pass.error;
    return pass.error.empty();
}
