#pragma once

#include <QString>

// Why the program cannot open its window here, or an empty string. Looks only
// at the environment, before Qt tries (and aborts) to connect to a display.
QString MissingDisplayReason();

// Makes Qt's fatal errors (a display that cannot be reached, a missing
// platform plugin) end the program with exit code 1 and the message on
// standard error, instead of aborting with a core dump.
void ExitInsteadOfAbortingOnFatalErrors();
