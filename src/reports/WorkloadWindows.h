#pragma once

// Registers the workload statistics with the main window: its "工作管理" label opens them. Called
// once at start, before or after the main window exists.
void RegisterWorkloadWindows();
