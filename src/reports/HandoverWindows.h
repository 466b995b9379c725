#pragma once

// Registers the handover sheet with the main window: its "客户交接" label opens the sheet. Called once
// at start, before or after the main window exists.
void RegisterHandoverWindows();
