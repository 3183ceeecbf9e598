// Debug output, versions, paths and commands.
#include "State.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace standin::detail {

// Command list file: one command name a line, then optionally its description.
void loadCommandList(const std::string& path) {
    // Each kept line becomes a Command keyed by its first word, which ends at a space or tab; a
    // later line with the same name replaces the earlier entry. Empty lines and lines starting
    // with # are skipped.
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("stand-in: cannot open command list " + path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        auto space = line.find_first_of(" \t");
        std::string name = line.substr(0, space);
        auto command = std::make_unique<Command>();
        command->name = name;
        // The description starts at the first non-blank after the name, so "exec   Run it" gives
        // the name exec and the description "Run it".
        if (space != std::string::npos)
            command->description = line.substr(line.find_first_not_of(" \t", space));
        state().commands[name] = std::move(command);
    }
}

// Null for an unknown name; the Command stays owned by state().commands.
Command* findCommandEntry(const std::string& name) {
    auto it = state().commands.find(name);
    return it == state().commands.end() ? nullptr : it->second.get();
}

namespace {
// Handlers before the simulator, then the simulator (unless consumed), then handlers after.
void runCommand(Command* command, XPLMCommandPhase phase) {
    // The pass with before = 1 runs the handlers registered to come first, then the pass with
    // before = 0 runs those registered to come after. A first handler returning 0 consumes the
    // command: the return skips both the reachedSimulator count and every later handler. Return
    // values in the second pass are ignored.
    for (int before : {1, 0}) {
        // Only Begin counts, so a held command adds 1 however many Continue phases it later gets.
        if (before == 0 && phase == xplm_CommandBegin)
            ++command->reachedSimulator;
        // A copy, so a handler may register or unregister handlers on this command during dispatch
        // without upsetting the loop.
        std::vector<CommandHandler> handlers = command->handlers;
        for (const CommandHandler& h : handlers) {
            if (h.before != before)
                continue;
            if (h.callback(command, phase, h.refcon) == 0 && before == 1)
                return;
        }
    }
}
} // namespace

void continueHeldCommands() {
    // Commands still held between Begin and End are gathered first and then sent Continue, so no
    // handler runs during the walk of the map.
    std::vector<Command*> held;
    for (auto& entry : state().commands)
        if (entry.second->held)
            held.push_back(entry.second.get());
    for (Command* command : held)
        runCommand(command, xplm_CommandContinue);
}

} // namespace standin::detail

using namespace standin::detail;

extern "C" {

void XPLMDebugString(const char* text) {
    STANDIN_CHECK_THREAD();
    if (!text)
        return;
    // Kept in memory for debugOutput(); the echo to stderr is optional.
    state().debugOutput += text;
    if (state().config.echoDebugOutput)
        std::fputs(text, stderr);
}

void XPLMGetVersions(int* simulatorVersion, int* interfaceVersion, int* hostId) {
    STANDIN_CHECK_THREAD();
    if (simulatorVersion)
        *simulatorVersion = state().config.simulatorVersion;
    if (interfaceVersion)
        *interfaceVersion = state().config.interfaceVersion;
    if (hostId)
        *hostId = 1;
}

void XPLMGetSystemPath(char* outPath) {
    STANDIN_CHECK_THREAD();
    if (!outPath)
        return;
    std::strncpy(outPath, state().config.systemPath.c_str(), 1024);
    outPath[1024] = '\0';
}

const char* XPLMGetDirectorySeparator(void) {
    STANDIN_CHECK_THREAD();
    return "/";
}

XPLMCommandRef XPLMFindCommand(const char* name) {
    STANDIN_CHECK_THREAD();
    return name ? findCommandEntry(name) : nullptr;
}

XPLMCommandRef XPLMCreateCommand(const char* name, const char* description) {
    STANDIN_CHECK_THREAD();
    if (!name)
        return nullptr;
    if (Command* existing = findCommandEntry(name))
        return existing;
    auto command = std::make_unique<Command>();
    command->name = name;
    command->description = description ? description : "";
    Command* raw = command.get();
    state().commands[name] = std::move(command);
    return raw;
}

void XPLMCommandBegin(XPLMCommandRef command) {
    STANDIN_CHECK_THREAD();
    // held is set before dispatch, so Continue reaches the command even when a first handler
    // consumes Begin; a Begin while already held dispatches Begin again.
    if (auto* c = static_cast<Command*>(command)) {
        c->held = true;
        runCommand(c, xplm_CommandBegin);
    }
}

void XPLMCommandEnd(XPLMCommandRef command) {
    STANDIN_CHECK_THREAD();
    if (auto* c = static_cast<Command*>(command)) {
        // An End with no Begin before it, or a second End, sends nothing.
        if (!c->held)
            return;
        c->held = false;
        runCommand(c, xplm_CommandEnd);
    }
}

void XPLMCommandOnce(XPLMCommandRef command) {
    XPLMCommandBegin(command);
    XPLMCommandEnd(command);
}

void XPLMRegisterCommandHandler(XPLMCommandRef command, XPLMCommandCallback_f handler, int before,
                                void* refcon) {
    STANDIN_CHECK_THREAD();
    // Duplicates are kept as separate entries, and each is called once per dispatch.
    if (auto* c = static_cast<Command*>(command); c && handler)
        c->handlers.push_back(CommandHandler{handler, before, refcon});
}

void XPLMUnregisterCommandHandler(XPLMCommandRef command, XPLMCommandCallback_f handler, int before,
                                  void* refcon) {
    STANDIN_CHECK_THREAD();
    auto* c = static_cast<Command*>(command);
    if (!c)
        return;
    // Removes only the first entry that matches callback, before and refcon together, so a handler
    // registered twice needs two calls.
    for (auto it = c->handlers.begin(); it != c->handlers.end(); ++it) {
        if (it->callback == handler && it->before == before && it->refcon == refcon) {
            c->handlers.erase(it);
            return;
        }
    }
}

} // extern "C"

namespace standin {

std::string debugOutput() {
    return state().debugOutput;
}
void clearDebugOutput() {
    state().debugOutput.clear();
}

bool hasCommand(const std::string& name) {
    return findCommandEntry(name) != nullptr;
}

// Throws on an unknown name, so the test helpers below fail loudly rather than pass null to calls
// that ignore it.
static Command* mustFindCommand(const std::string& name) {
    Command* c = findCommandEntry(name);
    if (!c)
        throw std::runtime_error("stand-in: no command " + name);
    return c;
}

void commandBegin(const std::string& name) {
    XPLMCommandBegin(mustFindCommand(name));
}
void commandEnd(const std::string& name) {
    XPLMCommandEnd(mustFindCommand(name));
}
void commandOnce(const std::string& name) {
    XPLMCommandOnce(mustFindCommand(name));
}
size_t commandHandlerCount(const std::string& name) {
    return mustFindCommand(name)->handlers.size();
}
int commandReachedSimulator(const std::string& name) {
    return mustFindCommand(name)->reachedSimulator;
}

} // namespace standin
