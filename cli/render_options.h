#pragma once

#include "files/picture_file.h"
#include "model/picture_scale.h"
#include "program/command_line.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <optional>

// What the command line asked for. File names are native bytes, exactly as
// given: a Linux file name need not be UTF-8.
struct RenderOptions {
    QByteArrayList inputs;                // composition files; "-" is standard input
    QByteArray output;                    // -o: one picture; "-" is standard output; empty when not given
    QByteArray outputFolder;              // --outdir: one picture per input, named after it; empty when not given
    std::optional<PictureFormat> format;  // --format; else from the output's extension
    PictureDimensions size;               // --size: the picture's width and height
    int jobs = 1;                         // -j
    bool quiet = false;                   // -q: no progress
    bool showHelp = false;
    bool showVersion = false;
};

// Reads the arguments after the program's name. `processors` is the default
// for -j. Refuses, besides malformed options, every run in which a picture
// would replace one of the compositions or another picture of the same run,
// by whatever symlinks, "." or ".." its name leads there. Throws UsageError.
RenderOptions ParseRenderOptions(const QByteArrayList& arguments, int processors);

// The help text, ending with a newline.
QString RenderUsage();

// The format of one output: --format when given, else PNG for a ".png" name
// and BMP for the others (".bmp", standard output and --outdir names; the
// parser refuses any other -o name without --format).
PictureFormat OutputFormat(const RenderOptions& options, const QByteArray& outputPath);

// Where the picture of `input` goes: -o, else --outdir/<input's base name>.<format>,
// else beside the input with the format's extension.
QByteArray OutputPathFor(const RenderOptions& options, const QByteArray& input);
