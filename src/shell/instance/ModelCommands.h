#pragma once

#include "shell/instance/InstanceProtocol.h"

#include <optional>

class LauncherModel;

// The commands that work on the layout alone: "export", "import", "restore-backup" and
// "rescan". The same
// code serves the running launcher and a model started just for the command.
namespace model_commands {

// Nothing when the request is none of them. Failures carry the localized alert title and
// the error's description ("Import Failed: The file is not a Tilewarden layout."); an
// import or rescan whose layout could not be saved fails too, and says the layout on disk
// is unchanged ("Import Failed: the disk is full. The layout on disk is unchanged.").
std::optional<instance_protocol::Reply> run(LauncherModel& model, const instance_protocol::Request& request);

} // namespace model_commands
