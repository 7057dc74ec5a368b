#pragma once

class QMenu;

// Makes screen readers see the window's own controls for what they are: the
// window as a frame, the picture as an image, the boxes as spin buttons with
// a value, the colour labels as labels that can be pressed, and the list of
// rectangles named "Rectangles" with the selected entry as its value. Call it
// before the window is created, so that no control is described the default
// way first; later calls change nothing.
void InstallAccessibleInterfaces();

// When the keyboard opens the menu, its first enabled item becomes the active
// one, so that the keyboard focus, and with it a screen reader, is on an
// item at once; when it closes, screen readers hear where the focus is back.
void FollowMenuWithFocus(QMenu& menu);
