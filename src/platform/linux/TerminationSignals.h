#pragma once

// Turns SIGTERM, SIGINT and SIGHUP into an orderly quit of the Qt event loop, so that a
// session logout or Control-C saves the layout and removes the instance socket like
// Quit does. Call once, after the application object exists.
void quitOnTerminationSignals();
