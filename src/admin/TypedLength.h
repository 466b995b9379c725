#pragma once

class QLineEdit;

// Lets the user type at most `limit` characters into the box, while a longer text that code puts
// there (a value read from the database) is shown and kept whole instead of being cut. What the
// user types or pastes beyond the limit is dropped.
void LimitTypedLength(QLineEdit* box, int limit);
