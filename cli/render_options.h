#pragma once

#include "files/picture_file.h"
#include "program/command_line.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the command line asked for.
struct RenderOptions {
    QStringList inputs;           // composition files; "-" is standard input
    QString output;               // -o: one picture; "-" is standard output
    QString outputFolder;         // --outdir: one picture per input, named after it
    std::optional<PictureFormat> format;  // --format; else from each output's extension
    int jobs = 1;                 // -j
    bool showHelp = false;
    bool showVersion = false;
};

// Reads the arguments after the program's name. `processors` is the default
// for -j. Throws UsageError.
RenderOptions ParseRenderOptions(const QStringList& arguments, int processors);

// The help text, ending with a newline.
QString RenderUsage();

// The format of one output: --format when given, else PNG for a ".png" name
// and BMP for anything else.
PictureFormat OutputFormat(const RenderOptions& options, const QString& outputPath);

// Where the picture of `input` goes: -o, else --outdir/<input's base name>.<format>,
// else beside the input with the format's extension.
QString OutputPathFor(const RenderOptions& options, const QString& input);
