#pragma once

// Whether a compositing manager runs, so that window opacity takes effect. Asked on
// every showing: a compositor may start or stop while the program runs.
bool compositorRuns();
