#pragma once

// Creates the one QApplication of a test process on first use (offscreen
// platform unless the environment names another) and returns nothing.
void EnsureQtApplication();
