#pragma once

// Skips and the rule CI holds them to. With ZOV_FAIL_ON_SKIP set (not empty, not "0") a skipped test
// fails, unless its reason starts with AsRoot and the tests run as root: root reads, writes and
// deletes through permissions, so a test of a refused permission cannot be made for it. Every skip
// that stands prints a line "[ skipped  ] Suite.Test: reason", which the make targets list after
// the run (scripts/list-skips).
namespace Skips {

// The start of the reason of a skip that only an account ignoring permissions (root) meets.
inline constexpr char AsRoot[] = "as root: ";

// Whether skips fail this run.
bool FailOnSkip();

// Adds the rule to the test program's listeners; called once, after InitGoogleTest.
void InstallRule();

} // namespace Skips
