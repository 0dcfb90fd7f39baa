/*
 * Ends the main event loop with exit code 0.
 */
#include "shell/startup/ProgramQuit.h"

#include <QCoreApplication>

void quitProgram()
{
    QCoreApplication::exit(0);
}
