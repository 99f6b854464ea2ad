// kennfix-batch: the eTINs of a whole list, for payroll offices that keep
// their staff in spreadsheets. The list engine is in listengine/list.h and
// the file rules in listengine/files.h; this file turns the command line
// into ListOptions and the outcome into messages and an exit status.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string_view>

#include "batch/console.h"
#include "batch/listrules.h"
#include "listengine/files.h"
#include "listengine/messagetext.h"
#include "listengine/options.h"
#include "listengine/summary.h"

namespace {

using kennfix::listengine::ForMessage;
using kennfix::listengine::QuotedForMessage;

// Exit status 1 comes from the summary's needsAttention. Status 2 is returned from every error
// path in main, bad_alloc and unexpected exceptions included.
constexpr int kAllRowsDone = 0;
constexpr int kSomeRowsNeedAttention = 1;
constexpr int kUsageOrFileError = 2;

constexpr const char* kDescription =
    "kennfix-batch: die eTIN für jede Person einer Liste berechnen und gespeicherte\n"
    "eTINs prüfen\n"
    "\n"
    "Liest eine Liste im CSV-Format, wie Tabellenkalkulationen sie schreiben, oder\n"
    "ein Blatt einer Arbeitsmappe (.xlsx), mit den Spalten Familienname, Vorname und\n"
    "Geburtsdatum, und schreibt sie als CSV mit den Spalten eTIN und Fehler wieder\n"
    "aus. Ohne EINGABE (oder mit -) liest das Programm die Standardeingabe, ohne\n"
    "AUSGABE schreibt es auf die Standardausgabe.\n";

// The two leading newlines separate the examples from the list rules they follow in the footer.
constexpr const char* kExamples =
    "\n"
    "\n"
    "Beispiel:\n"
    "  kennfix-batch personal.csv personal-etin.csv\n"
    "  kennfix-batch --delimiter , --encoding windows-1252 < liste.csv > ergebnis.csv";

// Holds a German message that main prints together with the hint to --help.
struct UsageError {
    std::string message;
};

// texts holds the options as typed; CheckArguments turns them into list and copies sheet into
// list.sheet.
struct Arguments {
    std::string input;
    std::string output;
    std::string sheet;
    kennfix::listengine::ListOptionTexts texts;
    kennfix::listengine::ListOptions list;
};

void AddOptions(CLI::App& app, Arguments& a)
{
    const auto f = app.get_formatter();
    f->label("Usage", "Aufruf");
    f->label("OPTIONS", "OPTIONEN");
    f->label("Positionals", "Argumente");
    f->column_width(32);
    app.name("kennfix-batch");
    app.description(kDescription);
    // The rules of a list, as the manual page has them (man/list-rules.scd).
    app.footer(std::string(kListRules) + kExamples +
               "\n\nMehr im Handbuch: " + kennfix::listengine::ManualReference("kennfix-batch"));
    // Unknown options and arguments are told apart below, in German.
    app.allow_extras();
    // A repeated option keeps its last value: "--sheet A --sheet B" gives B.
    app.option_defaults()->group("Optionen")->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.set_help_flag("-h,--help", "Diese Hilfe zeigen")->group("Optionen");
    app.set_version_flag("--version", "kennfix-batch " KENNFIX_VERSION, "Die Versionsnummer zeigen")->group("Optionen");

    // Positionals fill in order, EINGABE then AUSGABE; a third one is left over and reported as
    // one argument too many.
    app.add_option("EINGABE", a.input, "die Liste (CSV oder .xlsx)")->type_name("DATEI");
    app.add_option("AUSGABE", a.output, "wohin die Liste mit eTIN geht")->type_name("DATEI");
    app.add_option("--sheet", a.sheet, "das Blatt einer Arbeitsmappe (Vorgabe: das erste)")->type_name("NAME");
    for (const kennfix::listengine::ListOption& option : kennfix::listengine::ListOptionTable()) {
        std::string names = "--" + std::string(option.name);
        if (option.shortName)
            names = std::string{'-', option.shortName, ','} + names;
        // The option table binds each option through a pointer to a member of texts. A short name
        // x with name foo gives "-x,--foo".
        app.add_option(names, a.texts.*option.text, std::string(option.help))
            ->type_name(std::string(option.placeholder));
    }
}

// Every list option takes a value.
bool TakesAValue(std::string_view arg)
{
    // --sheet is not in the list option table, so it is checked on its own.
    if (arg == "--sheet")
        return true;
    return std::ranges::any_of(kennfix::listengine::ListOptionTable(), [arg](const kennfix::listengine::ListOption& option) {
        // Only the bare forms match. "--foo=value" matches nothing, so it is never reported as
        // lacking a value.
        return (arg.starts_with("--") && arg.substr(2) == option.name) ||
               (option.shortName && arg.size() == 2 && arg[0] == '-' && arg[1] == option.shortName);
    });
}

// An option at the end of the command line, or before another option, has no value.
std::optional<std::string> OptionWithoutValue(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Words after "--" are positionals and are not scanned.
        if (arg == "--")
            break;
        // The value is missing when the option is the last word or the next word starts with "--".
        // A following "-" or short option counts as its value, so "--sheet --foo x" reports
        // --sheet. Only the first such option is returned.
        if (TakesAValue(arg) && (i + 1 == argc || std::string_view(argv[i + 1]).starts_with("--")))
            return arg;
    }
    return std::nullopt;
}

// CLI11 speaks English; none of it reaches the user.
std::string UsageMessage(const CLI::ParseError& e, int argc, char** argv)
{
    // ArgumentMismatch is CLI11's error for a wrong number of values; every other parse error gets
    // the general message.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
        if (const auto option = OptionWithoutValue(argc, argv))
            return "Der Option " + QuotedForMessage(*option) + " fehlt ihr Wert.";
        return "Einer Option fehlt ihr Wert.";
    }
    return "Der Aufruf ist falsch.";
}

void CheckRemaining(const CLI::App& app)
{
    const std::vector<std::string> remaining = app.remaining();
    if (remaining.empty())
        return;
    const std::string& first = remaining.front();
    // A bare "-" is the standard-stream name, so an extra "-" is reported as an argument, not as
    // an option. Only the first leftover word is named.
    if (first.size() > 1 && first.starts_with('-'))
        throw UsageError{"Unbekannte Option " + QuotedForMessage(first) + "."};
    throw UsageError{"Ein Argument zu viel: " + QuotedForMessage(first) + "."};
}

// The options that CLI11 takes as text, checked with German messages.
void CheckArguments(Arguments& a)
{
    try {
        // a.list is assigned only when the conversion succeeds; an OptionError becomes a German
        // usage error.
        a.list = kennfix::listengine::ListOptionsFrom(a.texts);
        a.list.sheet = a.sheet;
    } catch (const kennfix::listengine::OptionError& e) {
        throw UsageError{e.what()};
    }
}

int Run(const Arguments& a)
{
    kennfix::listengine::ListSummary summary;
    try {
        summary = kennfix::listengine::ProcessListFile(a.input, a.output, a.list);
    } catch (const kennfix::listengine::ListError& e) {
        // The input name prefixes only list errors, and is left out for the standard input.
        const std::string name = kennfix::listengine::IsStandardStream(a.input) ? "" : ForMessage(a.input) + ": ";
        std::cerr << "kennfix-batch: " << name << e.what() << "\n";
        return kUsageOrFileError;
    } catch (const kennfix::listengine::FileError& e) {
        std::cerr << "kennfix-batch: " << e.what() << "\n";
        return kUsageOrFileError;
    }
    // Summary messages go to standard error even when every row succeeded.
    for (const std::string& message : kennfix::listengine::SummaryMessages(summary))
        std::cerr << "kennfix-batch: " << message << "\n";
    return summary.needsAttention() ? kSomeRowsNeedAttention : kAllRowsDone;
}

}  // namespace

int main(int systemArgc, char** systemArgv)
{
    // Unsyncs C++ streams from C stdio.
    std::ios::sync_with_stdio(false);
    kennfix::batch::WriteMessagesForTheConsole();
    // argv comes from commandLine, which lives to the end of main. The same arguments are scanned
    // again by UsageMessage.
    kennfix::batch::Utf8Arguments commandLine(systemArgc, systemArgv);
    const int argc = commandLine.argc();
    char** argv = commandLine.argv();
    kennfix::listengine::RemoveTemporaryFilesOnSignals();
    CLI::App app;
    Arguments arguments;
    AddOptions(app, arguments);
    try {
        app.parse(argc, argv);
        CheckRemaining(app);
        CheckArguments(arguments);
        return Run(arguments);
    } catch (const CLI::Success& e) {  // --help or --version
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "kennfix-batch: " << UsageMessage(e, argc, argv) << "\nHilfe: kennfix-batch --help\n";
    } catch (const UsageError& e) {
        std::cerr << "kennfix-batch: " << e.message << "\nHilfe: kennfix-batch --help\n";
    } catch (const std::bad_alloc&) {
        std::cerr << "kennfix-batch: Nicht genügend Hauptspeicher verfügbar.\n";
    } catch (const std::exception&) {
        std::cerr << "kennfix-batch: Unerwarteter Fehler; die Ausgabe ist nicht geschrieben.\n";
    }
    return kUsageOrFileError;
}
