#pragma once

// Registers the customer fee windows with the main window: its "收款管理" label opens the fee
// list. Called once at start, before or after the main window exists.
void RegisterFeeWindows();
