/*
 * Turns scenario text into a list of launches, then plays each one as a process of its own and
 * compares its exit status and standard output with what was expected. The parser always adds to
 * the last launch in the list, and a `---` line opens the next. The player collects failures
 * instead of stopping, so one failed launch does not hide the results of later ones. Parse errors
 * are thrown, while failed expectations are returned as text.
 */
#include "tests/app/Scenario.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <stdexcept>

#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

namespace AppTests {
namespace {

// Splits at white space and knows no quoting, so an argument on a `run` line cannot hold a space.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Wraps an argument in single quotes for the shell. A quote inside closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

// Arguments that name a file beside the scenario.
constexpr std::string_view FileOptions[] = {"--remote-config"};

}  // namespace

Scenario ParseScenario(std::string_view text, const std::filesystem::path& folder) {
    Scenario scenario;
    // One launch exists from the start, so `back()` below is valid on the first line.
    scenario.runs.emplace_back();
    std::istringstream in{std::string(text)};
    int number = 0;
    bool started = false;  // the launch has its `run` line
    // Captures the counter by reference, so the message names the line being read when it is
    // called. It always throws, so the code after a call does not run.
    auto fail = [&number](const std::string& what) {
        throw std::invalid_argument("scenario line " + std::to_string(number) + ": " + what);
    };
    for (std::string line; std::getline(in, line);) {
        ++number;
        // Taken afresh for each line, because adding a launch may move the vector's elements and
        // leave an older reference dangling.
        Scenario::Run& run = scenario.runs.back();
        if (line == "---") {
            scenario.runs.emplace_back();
            started = false;
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        // Matches `run` alone or followed by a space. A word such as `running` is no run line and
        // goes on to the checks below.
        if (line.rfind("run", 0) == 0 && (line.size() == 3 || line[3] == ' ')) {
            if (started)
                fail("a second run line in one launch (--- starts the next)");
            started = true;
            std::vector<std::string> args = Words(line.substr(3));
            for (size_t i = 0; i < args.size(); ++i) {
                if (args[i] == "--save" || args[i] == "--script")
                    fail(args[i] + " is the scenario runner's to give");
                // The path is rewritten only when a value follows. A file option that ends the
                // line is passed on as it stands, and the bounds check keeps `i + 1` inside the
                // list.
                if (std::find(std::begin(FileOptions), std::end(FileOptions), args[i]) !=
                        std::end(FileOptions) &&
                    i + 1 < args.size()) {
                    // Joining with an absolute path yields that path alone, so only relative names
                    // are placed under the folder.
                    args[i + 1] = (folder / args[i + 1]).string();
                    run.args.push_back(args[i]);
                    run.args.push_back(args[++i]);
                    continue;
                }
                run.args.push_back(args[i]);
            }
            continue;
        }
        // Placed before the expectations are read, so `=`, `!` and `exit` lines are also refused
        // ahead of the run line.
        if (!started)
            fail("a launch begins with its run line");
        if (line.rfind("= ", 0) == 0) {
            run.expects.push_back({Scenario::Expect::Kind::Line, line.substr(2), number});
        } else if (line.rfind("! ", 0) == 0) {
            run.expects.push_back({Scenario::Expect::Kind::Absent, line.substr(2), number});
        } else if (line.rfind("exit ", 0) == 0) {
            const std::string code = line.substr(5);
            // The whole text must be used up: "2" passes, "2x" stops at the x and fails, and an
            // empty text is an error from the conversion.
            auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), run.exitCode);
            if (ec != std::errc() || end != code.data() + code.size())
                fail("exit takes a number");
        } else {
            run.script += line + "\n";
        }
    }
    // Catches an empty text as well as one that ends in `---`, which opened a launch that nothing
    // followed.
    if (!started)
        fail("the scenario ends without its run line");
    return scenario;
}

std::vector<std::string> RunScenario(const Scenario& scenario, const ScenarioOptions& options) {
    std::vector<std::string> failures;
    TestSupport::TempDir dir;
    const std::string save = dir.File("save");
    for (size_t k = 0; k < scenario.runs.size(); ++k) {
        const Scenario::Run& run = scenario.runs[k];
        const std::string script = dir.Write("launch" + std::to_string(k + 1) + ".txt", run.script);
        std::string command;
        // These are joined unquoted so that the shell can read them as assignments. A value with a
        // space must therefore arrive already quoted.
        for (const std::string& variable : options.environment)
            command += variable + " ";
        command += Quoted(options.binary.empty() ? std::string(ROTAMINT_BINARY) : options.binary);
        command += " run --save " + Quoted(save) + " --script " + Quoted(script);
        for (const std::vector<std::string>* list : {&run.args, &options.extraArgs}) {
            for (const std::string& arg : *list)
                command += " " + Quoted(arg);
        }
        TestSupport::CommandResult r = TestSupport::RunCommand(command);

        const std::vector<std::string> lines = Lines(r.out);
        std::vector<std::string> wrong;
        if (r.code != run.exitCode) {
            wrong.push_back("exit status " + std::to_string(r.code) + ", expected " +
                            std::to_string(run.exitCode));
        }
        size_t next = 0;  // expected lines come in order, other lines may lie between
        for (const Scenario::Expect& e : run.expects) {
            const std::string at = "scenario line " + std::to_string(e.line) + ": ";
            if (e.kind == Scenario::Expect::Kind::Line) {
                // The search starts after the last match, so two equal expectations need two equal
                // lines. With output a, b, a, expecting b then a matches positions 1 and 2. After
                // a miss `next` stays put, and later expectations are still tried from the same
                // place.
                auto it = std::find(lines.begin() + static_cast<std::ptrdiff_t>(next), lines.end(),
                                    e.text);
                if (it == lines.end()) {
                    wrong.push_back(at + "no line '" + e.text + "' after the one matched before");
                } else {
                    next = static_cast<size_t>(it - lines.begin()) + 1;
                }
            } else {
                // Unlike an expected line, which must match whole, this looks for the text
                // anywhere inside any line of the launch, whatever its position. The first hit is
                // reported and ends the search.
                for (const std::string& l : lines) {
                    if (l.find(e.text) != std::string::npos) {
                        wrong.push_back(at + "the line '" + l + "' holds '" + e.text + "'");
                        break;
                    }
                }
            }
        }
        if (wrong.empty())
            continue;
        std::string report = "launch " + std::to_string(k + 1) + ":\n";
        for (const std::string& w : wrong)
            report += "  " + w + "\n";
        report += "standard output:\n" + r.out + "standard error:\n" + r.err;
        failures.push_back(report);
    }
    return failures;
}

std::vector<std::filesystem::path> ScenarioFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened gives an empty list instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".scenario")
            files.push_back(entry.path());
    }
    // Directory order is unspecified, so sorting keeps the order of the files the same between
    // runs.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace AppTests
