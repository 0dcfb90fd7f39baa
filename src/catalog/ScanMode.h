#pragma once

// Which applications a scan looks for: all of them, or in demo mode only the ones
// the system itself provides.
enum class ScanMode { normal, demo };
