#pragma once

// The application title, the main window's caption and the title of the error box.
inline constexpr char ApplicationTitle[] = "Veltrane V1.0";
