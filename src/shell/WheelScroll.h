#pragma once

#include "model/ScrollEvent.h"

class QWheelEvent;

// A Qt wheel event as the model's paging reads it. An event with a scroll phase comes
// from a touchpad: its pixel deltas are precise, and begin, update, end and momentum
// become began, changed, ended and a momentum phase. Without a phase it is a wheel
// notch, measured in lines (angleDelta / 120). Signs are kept: negative shows the next
// page.
ScrollEvent scrollEventFrom(const QWheelEvent& event);
