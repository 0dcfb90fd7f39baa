#pragma once

// Ends the program from any of its Quit commands (the launcher's menu, the tray menu,
// the main menu, Control+Q): the event loop stops, the about-to-quit handlers save the
// layout, and the process exits, whether the launcher is shown, fading or hidden.
//
// Not QCoreApplication::quit(): that first asks every window to close and gives up when
// one stays, and a shown launcher or one minimised to its taskbar entry is such a window.
void quitProgram();
