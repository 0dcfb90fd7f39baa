#pragma once

#include "model/ModelChanges.h"
#include "model/ModelIntent.h"
#include "model/ModelProperty.h"

// The one way out of the launcher model. Within a public operation of the model, an
// observer first hears what changed, then what the model asks for, in the order asked.
class LauncherModelObserver {
public:
    virtual ~LauncherModelObserver() = default;

    // After a change is complete. Changes made under one curve arrive together once the
    // operation ends; a change under another curve first sends the earlier ones, so that
    // each update has one curve and the state it was made in.
    virtual void modelDidChange(const ModelUpdate& update) { (void)update; }
    // After the changes of the operation that asked for it.
    virtual void modelRequests(const ModelIntent& intent) { (void)intent; }
};
