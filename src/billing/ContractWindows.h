#pragma once

// Registers the contract archive with the main window: its "合同管理" label opens the archive
// window, and a contract filed in the upload dialog is listed in it. Called once at start, before or
// after the main window exists.
void RegisterContractWindows();
