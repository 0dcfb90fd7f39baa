// Allowed includes beside the refused ones: only the wrong lines are named.
#include "catalog/Fine.h"
#include "platform/PreferencesStore.h"

#include <string>
