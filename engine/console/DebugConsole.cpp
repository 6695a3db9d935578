/*
 * Keeps a list of named commands and runs text lines against it. Run echoes the line, splits it
 * into words, finds the command by the first word, parses the rest by the declared parameter types
 * and calls the handler. Refusals become warnings and a returned error, while an exception from a
 * handler becomes an error line. Output goes to the engine log, to the stored lines and to the
 * subscribers of the output signal.
 */
#include "engine/console/DebugConsole.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

#include "engine/log/EngineLog.h"

namespace Engine::Console {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Folds ASCII letters only, independent of the locale. It serves bool arguments and the spelling
// hint; command lookup itself is case-sensitive.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// The argument read as its type, or false with nothing changed.
bool ParseArgument(const std::string& word, ArgumentType type, CommandArgument& argument) {
    const char* first = word.data();
    const char* last = word.data() + word.size();
    switch (type) {
    case ArgumentType::Int: {
        // from_chars does not accept a leading plus, so it is skipped here: "+60" reads as 60,
        // while "+" alone leaves nothing to parse and is refused.
        if (!word.empty() && word.front() == '+') ++first;
        std::int32_t value = 0;
        auto [end, error] = std::from_chars(first, last, value);
        // The whole word must be used up, so "12abc" is refused, and 2147483648 fails as out of
        // range for 32 bits.
        if (error != std::errc() || end != last || first == last) return false;
        argument.Int = value;
        return true;
    }
    case ArgumentType::Float: {
        if (!word.empty() && word.front() == '+') ++first;
        float value = 0.0f;
        auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
        // from_chars also reads "inf" and "nan", which the finite check turns away.
        if (error != std::errc() || end != last || first == last || !std::isfinite(value)) return false;
        argument.Float = value;
        return true;
    }
    case ArgumentType::Bool:
        if (EqualsIgnoreCase(word, "true") || word == "1") argument.Bool = true;
        else if (EqualsIgnoreCase(word, "false") || word == "0") argument.Bool = false;
        else return false;
        return true;
    case ArgumentType::Text:
        argument.Text = word;
        return true;
    }
    return false;
}

// Worded to follow "must be" in Run's error for an argument that does not parse.
std::string_view Article(ArgumentType type) {
    switch (type) {
    case ArgumentType::Int: return "an integer";
    case ArgumentType::Float: return "a number";
    case ArgumentType::Bool: return "true or false";
    case ArgumentType::Text: return "text";
    }
    return "a value";
}

} // namespace

std::string_view ArgumentTypeName(ArgumentType type) {
    switch (type) {
    case ArgumentType::Int: return "int";
    case ArgumentType::Float: return "float";
    case ArgumentType::Bool: return "bool";
    case ArgumentType::Text: return "text";
    }
    return "?";
}

std::string CommandInfo::Signature() const {
    std::string text = Name;
    for (size_t i = 0; i < Parameters.size(); ++i) {
        text += i == 0 ? " " : ", ";
        text += ArgumentTypeName(Parameters[i].Type);
        text += ' ';
        text += Parameters[i].Name;
    }
    return text;
}

DebugConsole& DebugConsole::Instance() {
    // Allocated once and never deleted, so the console can still be used by destructors that run
    // at program exit.
    static auto* console = new DebugConsole();
    return *console;
}

// Both Register overloads end here. Every check comes before the first change, so a refused
// registration leaves the list as it was.
void DebugConsole::AddCommand(const void* owner, std::string name, const std::vector<ArgumentType>& types,
                              std::vector<std::string> parameterNames, std::string description, Handler handler) {
    if (!owner) throw ArgumentNullException("owner");
    if (name.empty()) throw ArgumentException("A console command needs a name", "name");
    // SplitLine ends an unquoted word at a blank or a quote, so such a name could not be typed
    // plainly.
    if (std::any_of(name.begin(), name.end(), [](char c) { return IsBlank(c) || c == '"'; })) {
        throw ArgumentException("Console command name '" + name + "' may hold no blank or quote", "name");
    }
    if (parameterNames.size() > types.size()) {
        throw ArgumentException("Console command '" + name + "' names more parameters than it takes", "parameterNames");
    }
    if (Find(name)) throw DuplicateKeyException("Console command '" + name + "' is already registered", "name");
    Command command;
    command.Info.Name = std::move(name);
    command.Info.Description = std::move(description);
    command.Info.Owner = owner;
    for (size_t i = 0; i < types.size(); ++i) {
        // With three types and one given name, the other two parameters become arg2 and arg3.
        std::string parameter = i < parameterNames.size() ? std::move(parameterNames[i]) : "arg" + std::to_string(i + 1);
        command.Info.Parameters.push_back({std::move(parameter), types[i]});
    }
    command.Call = std::move(handler);
    _commands.push_back(std::move(command));
}

int DebugConsole::UnregisterAll(const void* owner) {
    auto removed = std::erase_if(_commands, [owner](const Command& command) { return command.Info.Owner == owner; });
    return static_cast<int>(removed);
}

// Owner and name must both match, so an owner cannot remove another owner's command by its name.
bool DebugConsole::Unregister(const void* owner, std::string_view name) {
    auto removed = std::erase_if(_commands, [owner, name](const Command& command) {
        return command.Info.Owner == owner && command.Info.Name == name;
    });
    return removed > 0;
}

// The result points into the command list, so it holds only until a command is added or removed.
const CommandInfo* DebugConsole::Find(std::string_view name) const {
    for (const auto& command : _commands) {
        if (command.Info.Name == name) return &command.Info;
    }
    return nullptr;
}

// Returns copies, which stay valid when commands are later added or removed.
std::vector<CommandInfo> DebugConsole::Commands() const {
    std::vector<CommandInfo> result;
    result.reserve(_commands.size());
    for (const auto& command : _commands) result.push_back(command.Info);
    std::sort(result.begin(), result.end(), [](const CommandInfo& a, const CommandInfo& b) { return a.Name < b.Name; });
    return result;
}

std::vector<std::string> DebugConsole::SplitLine(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i >= line.size()) break;
        std::string word;
        // A quoted word may be empty, so "" passes an empty text argument. A quote also ends an
        // unquoted word: a"b c" gives a and b c.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // A backslash escapes only a quote or another backslash; before any other
                // character it is kept, so "C:\dir" comes through unchanged.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word.push_back(line[i++]);
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word.push_back(c);
                }
            }
            if (!closed) throw ArgumentException("The line has an unclosed quote", "line");
            // A quoted word ends at its quote: "a"b is two words.
        } else {
            while (i < line.size() && !IsBlank(line[i]) && line[i] != '"') word.push_back(line[i++]);
        }
        words.push_back(std::move(word));
    }
    return words;
}

// Shows the error as a warning and returns the same text, so the caller and the output agree.
CommandResult DebugConsole::Refuse(std::string error) {
    PrintWarning(error);
    return {false, std::move(error)};
}

CommandResult DebugConsole::Run(std::string_view line) {
    // This refusal comes before the echo, so an unavailable console writes nothing to the output
    // or the log.
    if (!_available) return {false, "The debug console is not available in this build"};
    // Echoed before anything is checked, so each error in the output follows the line that caused
    // it.
    Write(OutputKind::Log, "> " + std::string(line));
    std::vector<std::string> words;
    try {
        words = SplitLine(line);
    } catch (const ArgumentException& error) {
        return Refuse(error.Message());
    }
    if (words.empty()) return Refuse("No command given");

    const Command* command = nullptr;
    for (const auto& candidate : _commands) {
        if (candidate.Info.Name == words.front()) command = &candidate;
    }
    if (!command) {
        std::string error = "Unknown command '" + words.front() + "'";
        for (const auto& candidate : _commands) {
            // Only a name that differs in case is suggested: the command is not run, and the first
            // such match ends the search.
            if (EqualsIgnoreCase(candidate.Info.Name, words.front())) {
                error += "; did you mean '" + candidate.Info.Name + "'?";
                break;
            }
        }
        return Refuse(std::move(error));
    }

    const auto& parameters = command->Info.Parameters;
    // The first word is the command name, so argument i is found at words[i + 1].
    size_t given = words.size() - 1;
    if (given != parameters.size()) {
        return Refuse("Command '" + command->Info.Name + "' takes " + std::to_string(parameters.size()) + " argument" +
                      (parameters.size() == 1 ? "" : "s") + ", " + std::to_string(given) + " given (usage: " +
                      command->Info.Signature() + ")");
    }
    // Every argument is parsed before the call, so one bad word means the command does not start
    // at all.
    std::vector<CommandArgument> arguments(parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (!ParseArgument(words[i + 1], parameters[i].Type, arguments[i])) {
            return Refuse("Argument " + parameters[i].Name + " of '" + command->Info.Name + "' must be " +
                          std::string(Article(parameters[i].Type)) + ", not '" + words[i + 1] + "'");
        }
    }

    // The command may unregister itself (or its owner's whole set) while it runs.
    Handler call = command->Call;
    // Copied along with the handler because the command pointer may dangle after the call, and the
    // failure message still needs the name.
    std::string name = command->Info.Name;
    try {
        call(arguments);
    } catch (...) {
        // EngineLog::Exception has already logged the failure, so the line is added to the output
        // directly; going through Write would log it a second time.
        auto error = std::current_exception();
        EngineLog::Exception(error);
        std::string message = "Command '" + name + "' failed: " + Describe(error).Message;
        _output.push_back({OutputKind::Error, message});
        _onOutput.Invoke(_output.back());
        return {false, std::move(message)};
    }
    return {true, {}};
}

// Run has already reported the refusal or failure by the usual route; this adds the exception with
// the same text.
void DebugConsole::RunOrThrow(std::string_view line) {
    auto result = Run(line);
    if (!result.Ok) throw InvalidOperationException(result.Error);
}

void DebugConsole::Print(std::string text) { Write(OutputKind::Log, std::move(text)); }
void DebugConsole::PrintWarning(std::string text) { Write(OutputKind::Warning, std::move(text)); }

void DebugConsole::Write(OutputKind kind, std::string text) {
    if (kind == OutputKind::Warning) EngineLog::Warning(text);
    else EngineLog::Log(text);
    _output.push_back({kind, std::move(text)});
    // Subscribers are told after the line is stored and receive a reference into the output list,
    // so one that wants to keep the line must copy it.
    _onOutput.Invoke(_output.back());
}

// Subscriptions to the output signal are kept, so listeners go on receiving lines after a reset.
void DebugConsole::Reset() {
    _commands.clear();
    _output.clear();
    _available = false;
}

} // namespace Engine::Console
