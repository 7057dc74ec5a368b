#include "app/command_line.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct ParseCase {
    std::vector<const char*> arguments;
    std::optional<std::string> composition;
    bool help;
    bool version;
    bool refused;
};

void PrintTo(const ParseCase& c, std::ostream* out)
{
    for (const char* argument : c.arguments)
        *out << argument << ' ';
}

class ParsingTheCommandLine : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsingTheCommandLine, GivesTheFileOrRefuses)
{
    QStringList arguments;
    for (const char* argument : GetParam().arguments)
        arguments << QString::fromUtf8(argument);
    if (GetParam().refused) {
        EXPECT_THROW(ParseWindowOptions(arguments), UsageError);
        return;
    }
    const WindowOptions options = ParseWindowOptions(arguments);
    EXPECT_EQ(options.composition ? std::optional<std::string>(options.composition->toStdString()) : std::nullopt,
              GetParam().composition);
    EXPECT_EQ(options.showHelp, GetParam().help);
    EXPECT_EQ(options.showVersion, GetParam().version);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ParsingTheCommandLine,
    ::testing::Values(ParseCase{{}, std::nullopt, false, false, false},
                      ParseCase{{"scenery.veltrane"}, "scenery.veltrane", false, false, false},
                      ParseCase{{"a file with spaces.veltrane"}, "a file with spaces.veltrane", false, false, false},
                      ParseCase{{"--", "-dash.veltrane"}, "-dash.veltrane", false, false, false},
                      ParseCase{{"--help"}, std::nullopt, true, false, false},
                      ParseCase{{"-h"}, std::nullopt, true, false, false},
                      ParseCase{{"--version"}, std::nullopt, false, true, false},
                      ParseCase{{"a.veltrane", "b.veltrane"}, std::nullopt, false, false, true},
                      ParseCase{{"--open", "a.veltrane"}, std::nullopt, false, false, true},
                      ParseCase{{"-platform", "offscreen"}, std::nullopt, false, false, true}));

struct RunCase {
    const char* name;
    QStringList arguments;
    int exitCode;
    const char* standardOutput;  // the first line
    const char* standardError;   // the first line
};

void PrintTo(const RunCase& c, std::ostream* out)
{
    *out << c.name;
}

class RunningTheProgram : public ::testing::TestWithParam<RunCase> {};

// These answer before any window is made, so they need no display.
TEST_P(RunningTheProgram, AnswersOnItsStandardStreams)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VELTRANE_PROGRAM), GetParam().arguments);
    ASSERT_TRUE(program.waitForFinished());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), GetParam().exitCode);
    const auto firstLine = [](const QByteArray& bytes) { return bytes.left(bytes.indexOf('\n')).toStdString(); };
    EXPECT_EQ(firstLine(program.readAllStandardOutput()), GetParam().standardOutput);
    EXPECT_EQ(firstLine(program.readAllStandardError()), GetParam().standardError);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, RunningTheProgram,
    ::testing::Values(
        RunCase{"help", {QStringLiteral("--help")}, 0, "Usage: veltrane [options] [COMPOSITION]", ""},
        RunCase{"version", {QStringLiteral("--version")}, 0, "veltrane 1.0", ""},
        RunCase{"unknown option", {QStringLiteral("--colour")}, 2, "", "veltrane: Unknown option 'colour'."},
        RunCase{"two files", {QStringLiteral("a.veltrane"), QStringLiteral("b.veltrane")}, 2, "",
                "veltrane: one composition file at a time, not 2"},
        RunCase{"a file but no display", {QStringLiteral("a.veltrane")}, 1, "",
                "veltrane: no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set. Start "
                "Veltrane on a desktop, or run scripts/run.sh, which starts it under Xvfb."}),
    [](const ::testing::TestParamInfo<RunCase>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

}  // namespace
