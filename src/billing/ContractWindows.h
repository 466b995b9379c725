#pragma once

// Registers the contract archive with the main window: its "合同管理" label opens the archive
// window. Called once at start, before or after the main window exists.
void RegisterContractWindows();
