/*
 * Checks the command line in two ways. First, ParseWindowOptions is called directly on argument
 * lists, and each result is compared field by field with a ParseCase row. Second, the built
 * program is started without a display and judged by its exit code and the first line of each
 * standard stream. A parse either yields the composition file, the help and version flags and the
 * arguments left for Qt, or throws UsageError. In the run rows, help and version exit with 0,
 * usage errors exit with 2, and failures after parsing exit with 1, such as no display or an
 * output that cannot be written.
 */
#include "app/command_line.h"
#include "support/native_process.h"
#include "support/test_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// One row per argument list, without the program's name. In a refused row, only the thrown
// UsageError is checked; the other fields go unread.
struct ParseCase {
    QByteArrayList arguments;
    std::optional<std::string> composition;
    bool help;
    bool version;
    bool refused;
    QByteArrayList qtArguments = {};  // what QApplication gets after the program's name
};

// gtest prints a failing row as its arguments joined by spaces, not as a dump of the struct's
// bytes.
void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << c.arguments.join(' ').toStdString();
}

class ParsingTheCommandLine : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsingTheCommandLine, GivesTheFileOrRefuses)
{
    const QByteArrayList& arguments = GetParam().arguments;
    if (GetParam().refused) {
        EXPECT_THROW(ParseWindowOptions(arguments), UsageError);
        return;
    }
    const WindowOptions options = ParseWindowOptions(arguments);
    // The parsed name is a QString, so it is turned into a UTF-8 std::string before comparing; an
    // absent name stays an empty optional on both sides.
    EXPECT_EQ(options.composition ? std::optional<std::string>(options.composition->toStdString()) : std::nullopt,
              GetParam().composition);
    EXPECT_EQ(options.showHelp, GetParam().help);
    EXPECT_EQ(options.showVersion, GetParam().version);
    // The Qt arguments are compared as a whole list, so their order counts as well as their
    // content.
    EXPECT_EQ(options.qtArguments, GetParam().qtArguments);
}

// Qt options are rewritten, not copied. "--platform" comes out as "-platform", and "-style=fusion"
// is split in two, while "-qmljsdebugger=port:4000" stays whole. Forwarded options follow the
// parser's own order rather than the input's, as the "-display" row shows with "-qwindowtitle"
// moved to the front. After "--" every argument is a file name, even one spelt like an option.
// "-platform" with no value after it is refused.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParsingTheCommandLine,
    ::testing::Values(ParseCase{{}, std::nullopt, false, false, false},
                      ParseCase{{"scenery.veltrane"}, "scenery.veltrane", false, false, false},
                      ParseCase{{"a file with spaces.veltrane"}, "a file with spaces.veltrane", false, false, false},
                      ParseCase{{"gr\xC3\xB6\xC3\x9F""e.veltrane"}, "gr\xC3\xB6\xC3\x9F""e.veltrane", false, false, false},
                      ParseCase{{"--", "-dash.veltrane"}, "-dash.veltrane", false, false, false},
                      ParseCase{{"--help"}, std::nullopt, true, false, false},
                      ParseCase{{"-h"}, std::nullopt, true, false, false},
                      ParseCase{{"--version"}, std::nullopt, false, true, false},
                      ParseCase{{"a.veltrane", "b.veltrane"}, std::nullopt, false, false, true},
                      ParseCase{{"--open", "a.veltrane"}, std::nullopt, false, false, true},
                      ParseCase{{"-platform"}, std::nullopt, false, false, true},
                      // Qt cannot open, nor save back to, a name that is no UTF-8.
                      ParseCase{{"\xFF.veltrane"}, std::nullopt, false, false, true},
                      ParseCase{{"-platform", "offscreen"}, std::nullopt, false, false, false, {"-platform", "offscreen"}},
                      ParseCase{{"--platform", "offscreen", "a.veltrane"}, "a.veltrane", false, false, false,
                                {"-platform", "offscreen"}},
                      ParseCase{{"a.veltrane", "-style=fusion", "-reverse"}, "a.veltrane", false, false, false,
                                {"-style", "fusion", "-reverse"}},
                      ParseCase{{"-display", ":5", "-geometry", "100x100", "-qwindowtitle", "Cards"}, std::nullopt,
                                false, false, false, {"-qwindowtitle", "Cards", "-display", ":5", "-geometry", "100x100"}},
                      ParseCase{{"-qmljsdebugger=port:4000"}, std::nullopt, false, false, false,
                                {"-qmljsdebugger=port:4000"}},
                      ParseCase{{"--", "-style"}, "-style", false, false, false}));

// One run of the built program. Only the first line of each stream is compared, and an empty
// expectation requires that stream's first line to be empty.
struct RunCase {
    const char* name;
    QByteArrayList arguments;
    int exitCode;
    const char* standardOutput;  // the first line
    const char* standardError;   // the first line
    // When set, standard output goes to this path instead. "/dev/full" makes every write fail with
    // "No space left on device", so help and version must report the failed write and exit with 1
    // rather than 0.
    const char* standardOutputFile = nullptr;  // instead of a pipe
};

void PrintTo(const RunCase& c, std::ostream* out)
{
    *out << c.name;
}

class RunningTheProgram : public ::testing::TestWithParam<RunCase> {};

// These answer before any window is made, so they need no display.
TEST_P(RunningTheProgram, AnswersOnItsStandardStreams)
{
    NativeRun how;
    how.arguments = GetParam().arguments;
    // With no display, the one row that names a file fails with exit code 1, and its message names
    // both display variables.
    how.withoutDisplay = true;
    if (GetParam().standardOutputFile)
        how.standardOutputFile = GetParam().standardOutputFile;
    const NativeResult result = runNative(VELTRANE_PROGRAM, how);
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    // Only the text before the first newline is compared, so the rest of the help and later
    // diagnostics are ignored.
    const auto firstLine = [](const QByteArray& bytes) { return bytes.left(bytes.indexOf('\n')).toStdString(); };
    EXPECT_EQ(firstLine(result.standardOutput), GetParam().standardOutput);
    EXPECT_EQ(firstLine(result.standardError), GetParam().standardError);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, RunningTheProgram,
    ::testing::Values(
        RunCase{"help", {"--help"}, 0, "Usage: veltrane [options] [COMPOSITION]", ""},
        RunCase{"version", {"--version"}, 0, "veltrane 1.0", ""},
        RunCase{"unknown option", {"--colour"}, 2, "", "veltrane: Unknown option 'colour'."},
        RunCase{"two files", {"a.veltrane", "b.veltrane"}, 2, "",
                "veltrane: one composition file at a time; 'b.veltrane' is a second one"},
        RunCase{"a name that is no UTF-8", {"\xFF\x1B.veltrane"}, 2, "",
                "veltrane: '\\xFF\\u001B.veltrane': the window opens only files whose names are UTF-8 text; "
                "rename the file"},
        RunCase{"a file but no display", {"a.veltrane"}, 1, "",
                "veltrane: no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set. Start "
                "Veltrane on a desktop, or run scripts/run.sh, which starts it under Xvfb."},
        // Named on the command line, the platform is Qt's to find, as it is from QT_QPA_PLATFORM.
        RunCase{"a platform for Qt", {"-platform", "bogus"}, 1, "",
                "qt.qpa.plugin: Could not find the Qt platform plugin \"bogus\" in \"\""},
        RunCase{"help to a full disk", {"--help"}, 1, "",
                "veltrane: cannot write to standard output: No space left on device", "/dev/full"},
        RunCase{"version to a full disk", {"--version"}, 1, "",
                "veltrane: cannot write to standard output: No space left on device", "/dev/full"}),
    NamedAfterCase);

}  // namespace
