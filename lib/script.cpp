// Call scripts on an instance: the language and runner of `egadrv run`.
#include <cstdio>
#include <new>
#include <sstream>
#include <string>

#include "egadrv/egadrv.h"
#include "host/script/runner.h"
#include "host/script/script.h"
#include "lib/instance.h"

struct egadrv_script {
    script::Script parsed;
};

namespace {

// A null `error` means the caller wants no details, so callers here pass theirs on unchecked.
void Report(egadrv_script_error* error, int line, int column, const char* message) {
    if (error == nullptr) return;
    error->line = line;
    error->column = column;
    // The "%s" keeps percent signs in a message from being read as a format; text too long for the
    // field is cut and still ends in NUL.
    std::snprintf(error->message, sizeof error->message, "%s", message);
}

// Makes one call with the whole text, or none when there is no callback or nothing to hand on.
void Write(egadrv_write_fn write, void* user, const std::string& text) {
    if (write != nullptr && !text.empty()) write(user, text.data(), text.size());
}

}  // namespace

extern "C" {

egadrv_status egadrv_script_parse(const char* text, size_t length, const char* name, egadrv_script** script,
                                  egadrv_script_error* error) {
    // Cleared before any check, so that no return leaves an earlier call's error behind.
    Report(error, 0, 0, "");
    // Null text passes with length 0 and is parsed as an empty script.
    if (script == nullptr || (text == nullptr && length != 0)) return EGADRV_ERROR_ARGUMENT;
    *script = nullptr;
    try {
        *script = new egadrv_script{script::ParseScript(std::string_view(text, length), name ? name : "script")};
    } catch (const script::ScriptError& e) {
        Report(error, e.line, e.column, e.what());
        return EGADRV_ERROR_SCRIPT;
    } catch (const std::bad_alloc&) {
        // Must stand before the std::exception handler, which would also catch bad_alloc and call
        // it a script error.
        return EGADRV_ERROR_NO_MEMORY;
    } catch (const std::exception& e) {
        Report(error, 0, 0, e.what());
        return EGADRV_ERROR_SCRIPT;
    }
    return EGADRV_OK;
}

void egadrv_script_free(egadrv_script* script) { delete script; }

size_t egadrv_script_statement_count(const egadrv_script* script) {
    return script == nullptr ? 0 : script->parsed.statements.size();
}

// `index` runs from 0 to the statement count less 1; on an argument error `line` and `slot` stay
// as they were.
egadrv_status egadrv_script_statement(const egadrv_script* script, size_t index, int* line, int* slot) {
    if (script == nullptr || line == nullptr || slot == nullptr || index >= script->parsed.statements.size())
        return EGADRV_ERROR_ARGUMENT;
    const script::Statement& statement = script->parsed.statements[index];
    *line = statement.line;
    *slot = statement.kind == script::Statement::Kind::call ? statement.slot : -1;
    return EGADRV_OK;
}

// The runner prints as it goes; the text is handed on when it ends.
egadrv_status egadrv_script_run(egadrv_instance* instance, const egadrv_script* script, egadrv_write_fn out,
                                egadrv_write_fn err, void* user) {
    if (instance == nullptr || script == nullptr) return EGADRV_ERROR_ARGUMENT;
    // Declared outside the lambda, so that what was printed before a failure can still be handed
    // on.
    std::ostringstream lines, messages;
    const egadrv_status status = lib::Guarded(instance, [&] {
        const int code = instance->binding == EGADRV_BINDING_CALLBACKS
                             ? script::RunScript(script->parsed, *lib::MakeCallbacksSession(instance), lines, messages)
                             : script::RunScript(script->parsed, instance->host, lines, messages);
        // A script may change what is loaded, so the flag is derived again from the host's record,
        // even after a failed expectation; an exception from RunScript skips this.
        instance->loaded = instance->host.loadRecord().interfaceNumber == EGADRV_INTERFACE_NUMBER;
        switch (code) {
        case script::exitOk: return EGADRV_OK;
        case script::exitExpectFailed: return EGADRV_ERROR_EXPECT;
        default: return EGADRV_ERROR_CALL;
        }
    });
    Write(out, user, lines.str());
    Write(err, user, messages.str());
    // A detail already present is kept; the runner's messages only fill an empty one.
    if (status != EGADRV_OK && instance->detail.empty()) instance->detail = messages.str();
    return status;
}

}  // extern "C"
