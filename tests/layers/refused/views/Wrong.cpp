// A view that reaches into the shell: the check must refuse it.
#include "views/Wrong.h"

#include "model/LauncherModel.h"
#include "shell/startup/LauncherApp.h"

#include <QWidget>
