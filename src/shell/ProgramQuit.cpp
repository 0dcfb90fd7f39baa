/*
 * Makes the running Qt event loop return with exit code 0.
 */
#include "shell/ProgramQuit.h"

#include <QCoreApplication>

void quitProgram()
{
    QCoreApplication::exit(0);
}
